// A serial line for a test: Debian's socat joining two pseudo-terminals, one
// end for the library (Near) and one for the RTU server (Far), each under a
// stable name of its own, as /dev/serial/by-id/... names an adapter. Stopping
// it is unplugging the adapter: the names go, and the library's end hangs up.
// Started again, it makes new pseudo-terminals under the same names.
#pragma once

#include "support/TempDir.h"

#include <QProcess>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

class SerialLine
{
public:
    /// Names the ends after `name` in a folder of the line's own, so that
    /// two runs of one test at the same time never share a line.
    explicit SerialLine(const std::string& name)
        : near_((dir_.Path() / (name + "-near")).string()),
          far_((dir_.Path() / (name + "-far")).string())
    {
        Start();
    }
    ~SerialLine() { Stop(); }
    SerialLine(const SerialLine&) = delete;
    SerialLine& operator=(const SerialLine&) = delete;

    const std::string& Near() const { return near_; }
    const std::string& Far() const { return far_; }
    bool Running() const { return socat_.state() == QProcess::Running; }

    void Start()
    {
        Stop();
        ::unlink(near_.c_str());
        ::unlink(far_.c_str());
        socat_.start(QStringLiteral("/usr/bin/socat"),
                     {QString::fromStdString("pty,raw,echo=0,link=" + near_),
                      QString::fromStdString("pty,raw,echo=0,link=" + far_)});
        const bool up = QTest::qWaitFor(
            [&] {
                struct stat status
                {
                };
                return stat(near_.c_str(), &status) == 0 && stat(far_.c_str(), &status) == 0;
            },
            10000);
        if (!up)
            ADD_FAILURE() << "socat did not make the line: "
                          << socat_.readAllStandardError().toStdString();
    }

    /// Ends socat by its process id; its links go with it.
    void Stop()
    {
        if (socat_.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(socat_.processId()), SIGTERM);
        socat_.waitForFinished(10000);
        ::unlink(near_.c_str());
        ::unlink(far_.c_str());
    }

private:
    TempDir dir_; // made before the names that lie in it
    std::string near_;
    std::string far_;
    QProcess socat_;
};
