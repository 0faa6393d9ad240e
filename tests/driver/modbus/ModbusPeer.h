// A real Modbus TCP server for a test: tests/driver/modbus/peer.py on Debian's
// python3, started on loopback with a port chosen at run time, controlled
// through its stdin and stdout, and stopped by its process id.
#pragma once

#include "PeerCommands.h"

#include <QProcess>
#include <csignal>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

class ModbusPeer : public PeerCommands<ModbusPeer>
{
public:
    /// Starts a server on `host`, on `port` (0: a free one), answering as
    /// each of `units` ("1,2"). A test fails if it does not start.
    explicit ModbusPeer(std::uint16_t port = 0, const char* host = "127.0.0.1",
                        const char* units = "1")
        : ModbusPeer(DIODEMO_MODBUS_PEER,
                     {u"--host"_qs, QString::fromLatin1(host), u"--port"_qs, QString::number(port),
                      u"--units"_qs, QString::fromLatin1(units)},
                     host)
    {
    }
    /// Starts `script`, a server that takes peer.py's commands, with
    /// `arguments`; it serves once it prints "port N" (0 for a serial line).
    ModbusPeer(const char* script, const QStringList& arguments, const char* host = "127.0.0.1")
        : host_(host)
    {
        process_.setProgram(QStringLiteral(DIODEMO_PYTHON));
        process_.setArguments(QStringList{u"-I"_qs, u"-u"_qs, QString::fromLatin1(script)} +
                              arguments);
        process_.start();
        // Generous: Python and pymodbus start slowly on a busy machine.
        process_.waitForStarted(60000);
        const std::string first = ReadLine(60000);
        if (first.rfind("port ", 0) != 0) {
            ADD_FAILURE() << "the Modbus server did not start: '" << first << "' "
                          << process_.readAllStandardError().toStdString();
            Stop();
            return;
        }
        port_ = std::uint16_t(std::stoi(first.substr(5)));
        serving_ = true;
    }
    ~ModbusPeer() { Stop(); }
    ModbusPeer(const ModbusPeer&) = delete;
    ModbusPeer& operator=(const ModbusPeer&) = delete;

    bool Running() const { return process_.state() == QProcess::Running && serving_; }
    std::uint16_t Port() const { return port_; }

    /// This server as an entry of QEL_MODBUS.
    std::string Entry(int unit = 1) const
    {
        const std::string host = host_.find(':') != std::string::npos ? "[" + host_ + "]" : host_;
        return host + ":" + std::to_string(port_) + "/" + std::to_string(unit);
    }

    /// Stops the server by its process id and waits until it is gone.
    void Stop()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(process_.processId()), SIGKILL);
        process_.waitForFinished(10000);
    }

    /// One command of peer.py and its one-line answer.
    std::string Command(const std::string& line)
    {
        if (!Running())
            return "error: not running";
        process_.write((line + "\n").c_str());
        process_.waitForBytesWritten(30000);
        const std::string answer = ReadLine(30000);
        EXPECT_EQ(answer.rfind("error", 0), std::string::npos) << line << ": " << answer;
        return answer;
    }

private:
    std::string ReadLine(int ms)
    {
        while (!process_.canReadLine()) {
            if (process_.state() != QProcess::Running || !process_.waitForReadyRead(ms))
                break;
        }
        return process_.readLine().trimmed().toStdString();
    }

    std::string host_;
    std::uint16_t port_ = 0;
    bool serving_ = false;
    QProcess process_;
};
