/*
 * Starts the given program with --home set to the catalogue folder ahead of the test's arguments
 * and empty standard input, then waits up to two minutes before collecting status and both
 * outputs.
 */
#include "support/cli_runner.h"

#include <QProcess>

namespace verolith::testsupport {

CliRun runCli(const QString& program, const std::filesystem::path& home, const QStringList& args)
{
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(program, QStringList{"--home", QString::fromStdString(home.string())} + args);
    p.waitForFinished(120000);
    return {p.exitCode(), p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
}

} // namespace verolith::testsupport
