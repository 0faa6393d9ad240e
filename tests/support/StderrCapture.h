// What is written to standard error while a capture lives, whether by C
// stdio, iostreams or a plain write(2): file descriptor 2 points at a
// temporary file until Text() or the destructor puts it back.
#pragma once

#include <cerrno>
#include <cstdio>
#include <string>
#include <unistd.h>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#endif

class StderrCapture
{
public:
    StderrCapture() : file_(OpenFile())
    {
        std::fflush(stderr);
        if (file_ != nullptr) {
            saved_ = ::dup(2);
            ::dup2(::fileno(file_), 2);
        }
    }
    ~StderrCapture()
    {
        Restore();
        if (file_ != nullptr)
            std::fclose(file_);
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    /// Ends the capture and returns everything written meanwhile.
    std::string Text()
    {
        Restore();
        std::string text;
        if (file_ == nullptr)
            return "<no temporary file to capture standard error in>";
        std::rewind(file_);
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;)
            text.append(buffer, n);
        return text;
    }

#ifndef _WIN32 // POSIX only; the Windows suites have no thread that prints
    /// Everything written so far, the capture going on: for waiting until a
    /// line another thread writes is there.
    std::string SoFar() const
    {
        if (file_ == nullptr || saved_ < 0)
            return {};
        std::fflush(stderr);
        std::string text;
        char buffer[4096];
        // pread leaves the offset that standard error writes at alone.
        for (ssize_t n;
             (n = ::pread(::fileno(file_), buffer, sizeof buffer, off_t(text.size()))) > 0;)
            text.append(buffer, std::size_t(n));
        return text;
    }
#endif

private:
#ifdef _WIN32
    // msvcrt's tmpfile picks its name from the clock and opens it without
    // O_EXCL: two test programs starting together in one Wine prefix could
    // share the file. Named by the process, and deleted when closed.
    static std::FILE* OpenFile()
    {
        static int count = 0;
        char directory[MAX_PATH + 1];
        const DWORD length = GetTempPathA(sizeof directory, directory);
        if (length == 0 || length > MAX_PATH)
            return nullptr;
        // Wine hands out the same process ids again within one prefix, and a
        // program that crashed leaves its file: the next free name is taken.
        for (;;) {
            const std::string path = std::string(directory) + "diodemo-stderr-" +
                                     std::to_string(GetCurrentProcessId()) + "-" +
                                     std::to_string(++count) + ".tmp";
            const int fd =
                ::_open(path.c_str(), _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY | _O_TEMPORARY,
                        _S_IREAD | _S_IWRITE);
            if (fd >= 0)
                return ::_fdopen(fd, "w+b");
            if (errno != EEXIST)
                return nullptr;
        }
    }
#else
    static std::FILE* OpenFile()
    {
        return std::tmpfile();
    }
#endif

    void Restore()
    {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }

    std::FILE* file_;
    int saved_ = -1;
};
