// Runs the real sluvara-cli (SLUVARA_CLI_PATH) and keeps what a user sees.
#pragma once

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>

namespace sluvara::clitest {

struct CliRun {
    int status = -1;
    std::string out, err;
};

// Starts `process` (its environment or standard input file already set as
// the test needs), writes `input` to it when there is one, and keeps what it
// printed once it has finished.
inline CliRun FinishCli(QProcess &process, const QStringList &arguments, const QByteArray *input = nullptr)
{
    process.start(QStringLiteral(SLUVARA_CLI_PATH), arguments);
    if (input) {
        process.write(*input);
        process.closeWriteChannel();
    }
    CliRun run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        ADD_FAILURE() << "sluvara-cli did not finish normally";
        return run;
    }
    run.status = process.exitCode();
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

inline CliRun RunCli(const QStringList &arguments)
{
    QProcess process;
    return FinishCli(process, arguments);
}

// The same with `input` on standard input.
inline CliRun RunCli(const QStringList &arguments, const QByteArray &input)
{
    QProcess process;
    return FinishCli(process, arguments, &input);
}

}  // namespace sluvara::clitest
