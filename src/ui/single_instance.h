#pragma once
// One running program per user: the first start listens on a local socket, a second
// start connects to it, asks the first to show its window and ends.

#include <QLocalServer>
#include <QObject>

#include <functional>

namespace verolith::ui {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The socket name is per user, so two users of one machine each get a program.
    explicit SingleInstance(QString name, QObject* parent = nullptr);

    // True when another instance answered and was asked to show itself.
    bool notifyRunning();
    // Starts listening; `activate` runs whenever a later start asks. False when the
    // name could not be taken (the program then runs alone regardless).
    bool listen(std::function<void()> activate);

    static QString defaultName();

private:
    QString name_;
    QLocalServer server_;
    std::function<void()> activate_;
};

} // namespace verolith::ui
