/*
 * Keeps one running program per user: notifyRunning acts as a client that sends a show request to
 * whoever holds the socket name, and listen takes that name as a server and runs the stored
 * callback when such a request arrives. The two sides meet only through the name, which
 * defaultName builds from the user id.
 */
#include "ui/single_instance.h"

#include <QLocalSocket>

#include <unistd.h>

namespace verolith::ui {

namespace {
constexpr int kConnectTimeoutMs = 500;
const QByteArray kShowRequest = QByteArrayLiteral("show\n");
} // namespace

SingleInstance::SingleInstance(QString name, QObject* parent) : QObject(parent), name_(std::move(name)) {}

QString SingleInstance::defaultName()
{
    // getuid makes the name differ per user; for example, user 1000 gets a name ending in "-1000".
    return QStringLiteral("Verolith-%1").arg(::getuid());
}

bool SingleInstance::notifyRunning()
{
    QLocalSocket socket;
    socket.connectToServer(name_);
    // When no server answers within 500 ms, the caller takes itself as the first instance.
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return false;
    socket.write(kShowRequest);
    socket.waitForBytesWritten(kConnectTimeoutMs);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::listen(std::function<void()> activate)
{
    activate_ = std::move(activate);
    // UserAccessOption limits the socket to the user who created it.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left behind by a crashed run would block the name.
    QLocalServer::removeServer(name_);
    if (!server_.listen(name_))
        return false;
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                // Trimmed, the request matches "show" with or without its newline; any read,
                // matching or not, closes the connection.
                if (socket->readAll().startsWith(kShowRequest.trimmed()) && activate_)
                    activate_();
                socket->disconnectFromServer();
            });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    return true;
}

} // namespace verolith::ui
