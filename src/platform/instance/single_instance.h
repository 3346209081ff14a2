#pragma once
// One running program per catalogue: the first start listens on a local socket, a
// second start of the same program folder connects to it, asks the first to show its
// window and ends. A program in another folder has its own catalogue and runs beside.

#include <QLocalServer>
#include <QObject>

#include <filesystem>
#include <functional>

namespace verolith::platform {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString name, QObject* parent = nullptr);

    // True when another instance answered and was asked to show itself.
    bool notifyRunning();
    // Starts listening; `activate` runs whenever a later start asks. False when the
    // name could not be taken (the program then runs alone regardless).
    bool listen(std::function<void()> activate);

    // The socket name for a program folder: per user (a socket of another user cannot
    // show a window here) and per folder, whichever way the folder is spelt.
    static QString nameFor(const std::filesystem::path& programFolder);

private:
    QString name_;
    QLocalServer server_;
    std::function<void()> activate_;
};

} // namespace verolith::platform
