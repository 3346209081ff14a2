#pragma once
// Runs verolith-cli on a catalogue, as a user would from a shell, with nothing on
// standard input; the status and both outputs come back.

#include <QStringList>

#include <filesystem>
#include <string>

namespace verolith::testsupport {

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

// `program` is the verolith-cli the test was built with; `home` goes to --home.
CliRun runCli(const QString& program, const std::filesystem::path& home, const QStringList& args);

} // namespace verolith::testsupport
