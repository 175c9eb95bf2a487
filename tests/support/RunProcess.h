#pragma once

// A program run to its end with its input given and its output caught, for tests that drive
// mivo_tool, the print service's tools or a shell.

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace mivo::testing {

struct ProcessRun {
    int exitCode = -1;  // -1 when the program did not start, crashed or timed out
    QByteArray out;
    QByteArray err;
};

// environment: "NAME=value" entries added to this process's own.
inline ProcessRun runProcess(const QString &program, const QStringList &args, const QByteArray &input = {},
                             int timeoutMs = 60000, const QStringList &environment = {})
{
    QProcess process;
    if (!environment.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString &pair : environment)
            env.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        process.setProcessEnvironment(env);
    }
    process.start(program, args);
    ProcessRun result;
    if (!process.waitForStarted()) {
        result.err = process.errorString().toUtf8();
        return result;
    }
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        result.err = "timed out";
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

} // namespace mivo::testing
