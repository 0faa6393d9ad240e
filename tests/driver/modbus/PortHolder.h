// Another program holding a serial port, as minicom or a second panel would:
// Debian's python3 opens the device and takes its flock until the holder is
// let go (its stdin closed) or destroyed.
#pragma once

#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>
#include <string>

class PortHolder
{
public:
    explicit PortHolder(const std::string& device)
    {
        process_.start(
            QStringLiteral("/usr/bin/python3"),
            {u"-I"_qs, u"-c"_qs,
             u"import fcntl,os,sys\n"
             "f=os.open(sys.argv[1],os.O_RDWR|os.O_NOCTTY|os.O_NONBLOCK)\n"
             "fcntl.flock(f,fcntl.LOCK_EX);print('held',flush=True);sys.stdin.read()\n"_qs,
             QString::fromStdString(device)});
        if (!process_.waitForReadyRead(10000) || process_.readLine().trimmed() != "held")
            ADD_FAILURE() << "the holder did not take " << device;
        pid_ = std::to_string(process_.processId());
    }
    ~PortHolder()
    {
        if (process_.state() != QProcess::NotRunning) {
            ::kill(pid_t(process_.processId()), SIGKILL);
            process_.waitForFinished(10000);
        }
    }
    PortHolder(const PortHolder&) = delete;
    PortHolder& operator=(const PortHolder&) = delete;

    /// Its process id, as the in-use line names it.
    const std::string& Pid() const { return pid_; }

    /// Lets the port go and ends.
    void LetGo()
    {
        process_.closeWriteChannel();
        process_.waitForFinished(10000);
    }

private:
    QProcess process_;
    std::string pid_;
};
