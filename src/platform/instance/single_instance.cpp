/*
 * Lets a second start hand over to the first through a QLocalSocket named per user and program
 * folder. notifyRunning sends a "show" request, waiting at most half a second each to connect and
 * to write; listen clears any stale socket, then runs the activate callback for each request.
 */
#include "platform/instance/single_instance.h"

#include <QCryptographicHash>
#include <QLocalSocket>

#include <unistd.h>

namespace verolith::platform {

namespace {
constexpr int kConnectTimeoutMs = 500;
const QByteArray kShowRequest = QByteArrayLiteral("show\n");
} // namespace

SingleInstance::SingleInstance(QString name, QObject* parent) : QObject(parent), name_(std::move(name)) {}

QString SingleInstance::nameFor(const std::filesystem::path& programFolder)
{
    std::error_code ec;
    // Resolving links gives one name for every spelling of the folder; on failure the path is
    // hashed as given.
    std::filesystem::path folder = std::filesystem::weakly_canonical(programFolder, ec);
    if (ec)
        folder = programFolder;
    // A digest keeps the name short: socket paths are limited to about a hundred bytes.
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromStdString(folder.native()), QCryptographicHash::Sha256);
    // The first 16 hex digits, 64 bits of the SHA-256, follow the user id.
    return QStringLiteral("Verolith-%1-%2").arg(::getuid()).arg(QString::fromLatin1(digest.toHex().left(16)));
}

bool SingleInstance::notifyRunning()
{
    QLocalSocket socket;
    socket.connectToServer(name_);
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
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left behind by a crashed run would block the name.
    QLocalServer::removeServer(name_);
    if (!server_.listen(name_))
        return false;
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                // The request is compared without its newline against the start of the data read;
                // the connection is closed after this read whether it matched or not.
                if (socket->readAll().startsWith(kShowRequest.trimmed()) && activate_)
                    activate_();
                socket->disconnectFromServer();
            });
            // Each accepted socket deletes itself once disconnected.
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    return true;
}

} // namespace verolith::platform
