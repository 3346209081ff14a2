/*
 * Opens files through QDesktopServices and asks a file manager over the D-Bus session bus to show
 * folders or items. Showing builds a FileManager1 call with one file URI and an empty string
 * argument. It sends the call without waiting and opens a fallback folder URL when the bus is down
 * or the call returns an error.
 */
#include "ui/file_opener.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFile>
#include <QUrl>

namespace verolith::ui {
namespace {

QUrl urlOf(const std::filesystem::path& path)
{
    // The path's native bytes go through QFile::decodeName, Qt's decoding for local file names,
    // before becoming a file URL.
    return QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(path.native())));
}

// org.freedesktop.FileManager1.<method>([uri], ""), answered asynchronously; the
// fallback runs when the call fails (no file manager offers the interface).
void askFileManager(const char* method, const QUrl& url, const std::filesystem::path& fallback)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QString::fromLatin1(method));
    call << QStringList{url.toString(QUrl::FullyEncoded)} << QString();
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus the fallback opens at once, with no asynchronous round trip.
    if (!bus.isConnected()) {
        QDesktopServices::openUrl(urlOf(fallback));
        return;
    }
    // The watcher lives on the heap and deletes itself after the answer, so this function returns
    // before the file manager replies; the fallback path is captured by value for that later
    // moment.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [fallback](QDBusPendingCallWatcher* done) {
        if (done->isError())
            QDesktopServices::openUrl(urlOf(fallback));
        done->deleteLater();
    });
}

} // namespace

bool DesktopFileOpener::openFile(const std::filesystem::path& file) { return QDesktopServices::openUrl(urlOf(file)); }

void DesktopFileOpener::showFolder(const std::filesystem::path& folder)
{
    askFileManager("ShowFolders", urlOf(folder), folder);
}

void DesktopFileOpener::showItem(const std::filesystem::path& item)
{
    // An item falls back to its parent folder, so without a file manager the containing folder
    // opens.
    askFileManager("ShowItems", urlOf(item), item.parent_path());
}

} // namespace verolith::ui
