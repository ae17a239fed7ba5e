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

inline CliRun RunCli(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(SLUVARA_CLI_PATH), arguments);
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

}  // namespace sluvara::clitest
