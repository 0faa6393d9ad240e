// The library's lines on Windows, where a program started from the Start menu
// has no console: each one appended to %LOCALAPPDATA%\diodemo\qel.log (kept
// under 1 MiB, one older file beside it) and given to the debugger.
#include "driver/Log.h"
#include "driver/QEL.h"
#include "support/win32/FreshFolder.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <windows.h>

namespace {

// Points LOCALAPPDATA at a fresh folder before each file test, makes the library log there, and
// compares the log files byte for byte with what is expected. Some tests log directly, and one
// lets a failing QEL_DriverInit do it. The last test needs no folder: it starts a second program
// as its debuggee, answers that program's debug events until it exits, and joins the strings it
// sent.
std::string Read(const std::wstring& path)
{
    // Binary, so that the CR before each LF reaches the comparison. A file that is missing reads
    // as an empty string.
    std::ifstream file(path.c_str(), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

void Write(const std::wstring& path, const std::string& text)
{
    // In text mode each "\n" would grow by a CR, and the sizes counted below would be off.
    std::ofstream file(path.c_str(), std::ios::binary | std::ios::trunc);
    file << text;
}

// A LOCALAPPDATA of the test's own, with no diodemo folder in it yet.
class LogFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root_ = FreshFolder(L"qel-log");
        ASSERT_FALSE(root_.empty()) << GetLastError();
        // Set again for every test, as one of them removes the variable.
        SetEnvironmentVariableW(L"LOCALAPPDATA", root_.c_str());
        log_ = root_ + L"\\diodemo\\qel.log";
        old_ = root_ + L"\\diodemo\\qel.old.log";
    }

    std::wstring root_, log_, old_;
};

TEST_F(LogFileTest, EachLineIsAppendedWithCrLfInAFolderMadeForIt)
{
    qel::Log("modbus", "board 0 (h:502/1) is down: refused");
    qel::Log("modbus", "board 0 (h:502/1) is back");
    EXPECT_EQ(Read(log_), "qel-modbus: board 0 (h:502/1) is down: refused\r\n"
                          "qel-modbus: board 0 (h:502/1) is back\r\n");
}

TEST_F(LogFileTest, ALineThatWouldPassOneMebibyteMovesTheFileAsideFirst)
{
    const std::string line = "qel-sim: the next line\r\n";
    // Write() makes no folder, so this one must exist before the older file goes in.
    ASSERT_TRUE(CreateDirectoryW((root_ + L"\\diodemo").c_str(), nullptr));
    Write(old_, "an older file, replaced\r\n");

    // Exactly at the limit with the line: it stays in the file.
    const std::string full(1024 * 1024 - line.size(), 'x');
    // The line is 24 bytes with its CRLF, so 1048552 bytes of filler bring the file to exactly
    // 1048576.
    Write(log_, full);
    qel::Log("sim", "the next line");
    EXPECT_EQ(Read(log_), full + line);
    EXPECT_EQ(Read(old_), "an older file, replaced\r\n");

    // One more line would pass it: the file becomes the older one, whole.
    qel::Log("sim", "the next line");
    EXPECT_EQ(Read(old_), full + line);
    EXPECT_EQ(Read(log_), line);
}

TEST_F(LogFileTest, TheLibrarysOwnLinesReachTheFile)
{
    _putenv_s("QEL_SIM_BOARDS", "three");
    std::uint16_t boards = 0;
    EXPECT_NE(QEL_DriverInit(&boards), 0);
    QEL_DriverClose();
    // An empty value removes the variable, so later tests in this process do not see it.
    _putenv_s("QEL_SIM_BOARDS", "");
    EXPECT_EQ(Read(log_), "qel-sim: QEL_SIM_BOARDS='three': is not a number from 0 to 65535\r\n");
}

TEST_F(LogFileTest, NoLocalAppDataMeansNoFileAndNoFault)
{
    SetEnvironmentVariableW(L"LOCALAPPDATA", nullptr);
    qel::Log("sim", "nowhere to keep this");
    EXPECT_EQ(GetFileAttributesW((root_ + L"\\diodemo").c_str()), INVALID_FILE_ATTRIBUTES);
}

// The emitter, run under this test as its debugger: what it says through the
// log reaches OUTPUT_DEBUG_STRING_EVENT, in UTF-16 or in the ANSI code page.
TEST(LogDebuggerTest, EachLineReachesTheDebugger)
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring emitter(self);
    // The emitter has to lie in the same folder as this test's program.
    emitter.replace(emitter.rfind(L'\\') + 1, std::wstring::npos, L"log_emitter.exe");

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into its command line, hence a string of its own; the quotes keep a
    // path with spaces in one piece.
    std::wstring command = L"\"" + emitter + L"\"";
    ASSERT_TRUE(CreateProcessW(emitter.c_str(), command.data(), nullptr, nullptr, FALSE,
                               DEBUG_ONLY_THIS_PROCESS, nullptr, nullptr, &startup, &process))
        << "cannot start " << std::string(emitter.begin(), emitter.end());

    std::wstring said;
    for (bool ended = false; !ended;) {
        DEBUG_EVENT event{};
        // The minute is for each event, not for the whole run. Only the thread that started the
        // process may wait here.
        ASSERT_TRUE(WaitForDebugEvent(&event, 60000)) << "the emitter neither spoke nor ended";
        DWORD answer = DBG_CONTINUE;
        if (event.dwDebugEventCode == OUTPUT_DEBUG_STRING_EVENT) {
            const auto& text = event.u.DebugString;
            const std::size_t units = text.nDebugStringLength;
            SIZE_T got = 0;
            if (text.fUnicode) {
                std::wstring chunk(units, L'\0');
                ReadProcessMemory(process.hProcess, text.lpDebugStringData, chunk.data(),
                                  units * sizeof(wchar_t), &got);
                // Appending through c_str() stops at the first null, which keeps the terminator
                // out of the joined text.
                said += chunk.c_str();
            } else {
                std::string chunk(units, '\0');
                ReadProcessMemory(process.hProcess, text.lpDebugStringData, chunk.data(), units,
                                  &got);
                std::wstring wide(units, L'\0');
                wide.resize(std::size_t(
                    MultiByteToWideChar(CP_ACP, 0, chunk.c_str(), -1, wide.data(), int(units))));
                said += wide.c_str();
            }
        } else if (event.dwDebugEventCode == EXCEPTION_DEBUG_EVENT &&
                   event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT) {
            // Left to the emitter's own handlers. A breakpoint is continued instead, since Windows
            // raises one as a debugged process starts.
            answer = DBG_EXCEPTION_NOT_HANDLED;
        } else if (event.dwDebugEventCode == CREATE_PROCESS_DEBUG_EVENT) {
            // The file handles in these two events are the debugger's to close.
            CloseHandle(event.u.CreateProcessInfo.hFile);
        } else if (event.dwDebugEventCode == LOAD_DLL_DEBUG_EVENT) {
            CloseHandle(event.u.LoadDll.hFile);
        } else if (event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT) {
            ended = true;
        }
        // The emitter stands still until its event is answered; the exit event is answered too,
        // before the loop ends.
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, answer);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(said, L"qel-sim: to the debugger: Grüße\n");
}

} // namespace
