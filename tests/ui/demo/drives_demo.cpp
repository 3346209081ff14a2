// The main window over a catalogue with two fake optical drives, brought into one of
// the states the screenshots show: the tray drop-down menu, the drive choice, a copy
// waiting at the overwrite question, or the unpack dialog after a failed member. The
// real program sees the machine's drives, which a screenshot machine does not have.
//
// Usage: verolith_drives_demo HOME SCENE
//   HOME holds the catalogue ("data"), "Verolith.ini", and the disc trees "disc-a" and
//   "disc-b" (made into images here); SCENE is drives, choose, copy or unpack.

#include "platform/fake_drives.h"
#include "platform/fake_placement_store.h"
#include "support/disc_images.h"
#include "ui/disk_list_panel.h"
#include "ui/drive_watcher.h"
#include "ui/file_action_prompts.h"
#include "ui/file_actions.h"
#include "ui/file_list_model.h"
#include "ui/folder_tree_model.h"
#include "ui/main_window.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>

#include <clocale>
#include <cstdio>

using namespace verolith;
namespace fs = std::filesystem;

namespace {

// The program's own questions, with the copy's folder chosen beforehand.
class DemoPrompts : public ui::MessageBoxFileActionPrompts {
public:
    DemoPrompts(QWidget* parent, fs::path folder) : MessageBoxFileActionPrompts(parent), folder_(std::move(folder)) {}
    std::optional<fs::path> chooseCopyFolder(const fs::path&) override { return folder_; }

private:
    fs::path folder_;
};

int rowNamed(const ui::FileListModel& model, const QString& name)
{
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.data(model.index(row, 0), Qt::DisplayRole).toString() == name)
            return row;
    return -1;
}

void selectRows(ui::MainWindow& window, const QStringList& names)
{
    auto* view = window.findChild<QAbstractItemView*>(QStringLiteral("CDFiles"));
    auto* model = static_cast<ui::FileListModel*>(view->model());
    view->setFocus();
    view->selectionModel()->clearSelection();
    for (const QString& name : names)
        view->selectionModel()->select(model->index(rowNamed(*model, name), 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view->selectionModel()->setCurrentIndex(model->index(rowNamed(*model, names.front()), 0),
                                            QItemSelectionModel::NoUpdate);
    window.focusObject(ui::PanelMode::DiskFiles);
}

void enterFolder(ui::MainWindow& window, const QString& name)
{
    auto* model =
        static_cast<ui::FileListModel*>(window.findChild<QAbstractItemView*>(QStringLiteral("CDFiles"))->model());
    const int row = rowNamed(*model, name);
    if (row >= 0 && model->rowAt(row).node)
        window.selectFolder(model->rowAt(row).node);
}

} // namespace

int main(int argc, char* argv[])
{
    std::setlocale(LC_CTYPE, "C.UTF-8");
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: verolith_drives_demo HOME drives|choose|copy|unpack\n");
        return 2;
    }
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTexts);
    const fs::path home = argv[1];
    const QString scene = QString::fromLocal8Bit(argv[2]);

    platform::FakeDrives drives;
    for (const auto& [tree, label] : {std::pair{"disc-a", "MUSIC"}, std::pair{"disc-b", "PHOTO"}}) {
        const fs::path image = home / (std::string(tree) + ".iso");
        fs::remove(image); // xorriso would add a session to an image made before
        if (!testsupport::makeIsoImage(home / tree, image, label, true)) {
            std::fprintf(stderr, "xorriso is needed for the disc images\n");
            return 1;
        }
    }
    drives.fakes.push_back({{"/dev/sr0", "ASUS DRW-24D5MT"}, std::nullopt, std::nullopt, {}});
    drives.fakes.push_back({{"/dev/sr1", "HL-DT-ST BD-RE"}, home / "disc-a.iso", "/media/user/MUSIC", {512 << 20, 0}});
    if (scene == QLatin1String("choose"))
        drives.fakes[0] = {
            {"/dev/sr0", "ASUS DRW-24D5MT"}, home / "disc-b.iso", "/media/user/PHOTO", {4400ll << 20, 0}};

    platform::FakePlacementStore placement;
    ui::MainWindow window({home, home / "data", home / "tmp", home}, placement, drives);
    if (!window.initialize())
        return 1;
    window.show();
    DemoPrompts prompts(&window, home / "copies");

    QTimer::singleShot(1500, &window, [&] {
        window.findChild<ui::DiskListPanel*>(QStringLiteral("CDList_panel1"))->selectDisk("FLD1");
        if (scene == QLatin1String("drives")) {
            window.findChild<QToolButton*>(QStringLiteral("Eject_TBtn"))->showMenu();
        } else if (scene == QLatin1String("choose")) {
            window.scanDisc();
        } else if (scene == QLatin1String("copy")) {
            window.fileActions()->setPrompts(&prompts);
            selectRows(window, {QStringLiteral("Документы"), QStringLiteral("logo.jpg")});
            window.findChild<QAction*>(QStringLiteral("CopyTo_MenuIt"))->trigger();
        } else if (scene == QLatin1String("unpack")) {
            window.fileActions()->setPrompts(&prompts);
            enterFolder(window, QStringLiteral("архив.zip"));
            selectRows(window, {QStringLiteral("readme.txt"), QStringLiteral("отчёт.txt")});
            window.findChild<QAction*>(QStringLiteral("CopyTo_MenuIt"))->trigger();
        }
    });
    return app.exec();
}
