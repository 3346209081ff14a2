// The desktop program: one instance per catalogue, Russian texts, the main window over the
// catalogue that the program's layout gives (beside the executable, or the user's data
// folder for an installed program).

#include "platform/instance/single_instance.h"
#include "platform/linux_drives.h"
#include "platform/program_layout.h"
#include "platform/qsettings_placement_store.h"
#include "store/catalogue_location.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTranslator>

#include <clocale>
#include <exception>

namespace {

// An unexpected failure inside an event handler ends that operation, never the
// program. The user sees no message, as the catalogue has always behaved, but the
// failure goes to standard error so that it can be found.
class VerolithApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            qWarning("Verolith: %s in an event for %s", e.what(), receiver->metaObject()->className());
        } catch (...) {
            qWarning("Verolith: unknown failure in an event for %s", receiver->metaObject()->className());
        }
        return false;
    }
};

// The icon drawn for the program, in the sizes rendered from its SVG.
QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/verolith/icons/verolith-%1.png").arg(size), QSize(size, size));
    return icon;
}

std::filesystem::path toPath(const QString& text)
{
    return std::filesystem::path(QFile::encodeName(text).toStdString());
}

} // namespace

int main(int argc, char* argv[])
{
    // Archive member names are converted through the C library's locale.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    VerolithApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Verolith"));
    app.setOrganizationName(QStringLiteral("Tarnwell Software"));
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // Extension icons come from the desktop theme; outside a desktop session Qt
    // finds none unless told where to look.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QStringLiteral("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    app.setWindowIcon(programIcon());
    // Lets Wayland compositors match the window to the installed desktop entry.
    app.setDesktopFileName(QStringLiteral("verolith"));

    const verolith::platform::ProgramLayout layout = verolith::platform::currentLayout();
    const std::filesystem::path& programFolder = layout.home;
    verolith::platform::SingleInstance instance(verolith::platform::SingleInstance::nameFor(programFolder));
    if (instance.notifyRunning())
        return 0;

    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTexts);

    verolith::ui::StartupPaths paths{
        programFolder,
        verolith::store::dataFolderOf(programFolder),
        toPath(QDir::tempPath()),
        toPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)),
    };
    verolith::platform::QSettingsPlacementStore placement;
    verolith::platform::LinuxDrives drives;
    verolith::ui::MainWindow window(paths, placement, drives);
    instance.listen([&window] {
        window.showNormal();
        window.raise();
        window.activateWindow();
    });
    // No home folder to hold an installed program's catalogue fails as an unwritable one.
    if (programFolder.empty() || !window.initialize()) {
        QMessageBox::critical(nullptr, QStringLiteral("Verolith"),
                              QStringLiteral("Ошибка!\r\nНельзя записать данные на защищённое от записи устройство\r\n"
                                             "Запустите программу с устройства, имеющего доступ на запись"));
        return 1;
    }
    window.show();
    return app.exec();
}
