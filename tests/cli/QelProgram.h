// The qel program for a test: started with its arguments, the variables
// given and standard input, and waited for; its output and exit status kept.
// Every test's environment already keeps the user's settings out (tests/).
#pragma once

#include <QProcess>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

struct QelRun
{
    int exit = -1;
    std::string out;
    std::string err;
};

using Variables = std::vector<std::pair<QString, std::string>>;

/// Starts qel; its output is read as it comes.
inline void StartQel(QProcess& qel, const QStringList& arguments, const Variables& variables = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : variables)
        environment.insert(name, QString::fromStdString(value));
    qel.setProcessEnvironment(environment);
    qel.start(QStringLiteral(DIODEMO_QEL), arguments);
    if (!qel.waitForStarted(30000))
        ADD_FAILURE() << "qel did not start: " << qel.errorString().toStdString();
}

/// Waits for qel to end (a generous bound: a busy machine) and gives what it did.
inline QelRun FinishQel(QProcess& qel)
{
    if (!qel.waitForFinished(120000)) {
        ADD_FAILURE() << "qel did not finish";
        qel.kill();
        qel.waitForFinished(10000);
    }
    return {qel.exitStatus() == QProcess::NormalExit ? qel.exitCode() : -1,
            qel.readAllStandardOutput().toStdString(), qel.readAllStandardError().toStdString()};
}

/// Runs qel to its end, with `input` on its standard input.
inline QelRun RunQel(const QStringList& arguments, const Variables& variables = {},
                     const std::string& input = {})
{
    QProcess qel;
    StartQel(qel, arguments, variables);
    qel.write(input.data(), qsizetype(input.size()));
    qel.closeWriteChannel();
    return FinishQel(qel);
}

inline std::ostream& operator<<(std::ostream& out, const QelRun& run)
{
    return out << "exit " << run.exit << "\nstdout:\n" << run.out << "stderr:\n" << run.err;
}
