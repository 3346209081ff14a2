// The page "Каталог": folders made and moved from the keyboard, disk folders and rows
// dragged onto the user's catalogue, and the rules that refuse a drop.

#include "demo_catalogue.h"

#include "catalogue/tree_file.h"
#include "modal_helpers.h"
#include "platform/fake_placement_store.h"
#include "store/indexed_container.h"
#include "ui/description_panel.h"
#include "ui/file_list_model.h"
#include "ui/file_list_pane.h"
#include "ui/main_window.h"
#include "ui/themes_files_model.h"
#include "ui/themes_page.h"
#include "ui/themes_tree_model.h"
#include "ui/themes_tree_view.h"
#include "window_parts.h"

#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

using namespace verolith;
using namespace verolith::testsupport;
using catalogue::ThemesNode;

namespace {

// Looks up the catalogue tree view by its object name and casts its model to ThemesTreeModel; the
// result is null if that view holds some other model.
ui::ThemesTreeModel* themesModel(const QObject& w)
{
    return qobject_cast<ui::ThemesTreeModel*>(part<QTreeView>(w, "ThemesTree")->model());
}

// Same lookup for the list beside the tree, which shows the files of the selected catalogue
// folder.
ui::ThemesFilesModel* themesFiles(const QObject& w)
{
    return qobject_cast<ui::ThemesFilesModel*>(part<QAbstractItemView>(w, "ThemesFiles")->model());
}

// Reads the NameColumn text of each row from top to bottom, so comparing the result against a list
// checks the order of the rows as well as their contents.
QStringList names(const ui::ThemesFilesModel& model)
{
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r)
        out << model.index(r, ui::ThemesFilesModel::NameColumn).data().toString();
    return out;
}

// Drags the data over the point of the widget and drops it there; whether the widget
// accepted the drag while it moved.
bool dragAndDrop(QWidget* target, QPoint at, QMimeData* data)
{
    // Sends enter, then move, then drop, in the order a real drag delivers them. The view decides
    // on the move event whether the point under the cursor can take the data.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    // A refused move ends the drag here, so a target that refuses never receives the drop event.
    if (!move.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

// The caption editor open in the tree.
QLineEdit* editorOf(QTreeView* tree)
{
    // Only a visible line edit counts, because findChildren also returns editors that are hidden.
    // Null means no caption is being edited.
    for (QLineEdit* line : tree->findChildren<QLineEdit*>())
        if (line->isVisible())
            return line;
    return nullptr;
}

QPoint centreOf(QTreeView* tree, const QModelIndex& index)
{
    // Scrolling first makes visualRect give a rectangle inside the viewport. A row out of view
    // would give a point the drag could not reach.
    tree->scrollTo(index);
    return tree->visualRect(index).center();
}

} // namespace

// Every test slot starts from a fresh temporary home made by init and opens its own window on it.
class ThemesPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDir> home_;
    // One fake placement store is handed to every window the test opens.
    platform::FakePlacementStore placement_;

    // Returns null when the window cannot be opened or never becomes active. The key presses these
    // tests send only reach an active window.
    std::unique_ptr<ui::MainWindow> openCataloguePage()
    {
        auto window = testsupport::openWindow(home_->path(), home_->path() / "data", placement_);
        if (window) {
            // The catalogue page is made current before activation, so keyboard focus can go to
            // its controls.
            window->findChild<QTabWidget*>()->setCurrentWidget(window->themesPage());
            if (!testsupport::activate(*window))
                return nullptr;
        }
        return window;
    }

    // A new top-level catalogue folder named by typing over "Новая тема".
    ThemesNode* newFolder(ui::MainWindow& window, const QString& caption)
    {
        auto* tree = part<QTreeView>(window, "ThemesTree");
        tree->setFocus();
        QTest::qWait(0); // editors of earlier captions are gone
        // Triggering the add action creates a node and opens its caption editor in place; editorOf
        // finds that editor.
        action(window, "AddThemesNode_MenIt")->trigger();
        QLineEdit* line = editorOf(tree);
        if (!line)
            return nullptr;
        line->setText(caption);
        // Return commits the typed caption, and the zero wait lets the commit reach the catalogue
        // before the tree is searched.
        QTest::keyClick(line, Qt::Key_Return);
        QTest::qWait(0);
        ThemesNode* found = nullptr;
        // Captions are stored as cp1251 bytes, so the typed text is converted before it is
        // compared. If two nodes share a caption, the one visited last is returned.
        window.userCatalogue().tree().forEach([&](ThemesNode& n) {
            if (n.caption == text::toCp1251(caption))
                found = &n;
        });
        return found;
    }

private slots:
    void init()
    {
        // Each slot gets an empty home, its "tmp" folder (openWindow points the window's temporary
        // folder there) and the demo catalogue in "data".
        home_ = std::make_unique<TempDir>();
        std::filesystem::create_directories(home_->path() / "tmp");
        writeDemoCatalogue(home_->path() / "data");
    }

    void foldersFromTheKeyboard()
    {
        auto window = openCataloguePage();
        QVERIFY(window);
        // The catalogue is the second page, between the disks and the search results.
        QCOMPARE(window->findChild<QTabWidget*>()->indexOf(window->themesPage()), 1);
        ThemesNode* films = newFolder(*window, QStringLiteral("Фильмы"));
        QVERIFY(films);
        ThemesNode* music = newFolder(*window, QStringLiteral("Музыка"));
        QVERIFY(music);
        auto& catalogue = window->userCatalogue();
        // Two top-level folders, in the order they were made: films first, then music.
        QCOMPARE(catalogue.tree().roots.size(), size_t(2));

        auto* tree = part<QTreeView>(*window, "ThemesTree");
        window->themesPage()->selectNode(music);
        tree->setFocus();
        // Ctrl+Up moves the selected folder up among its siblings; music goes from index 1 to
        // index 0.
        QTest::keyClick(tree, Qt::Key_Up, Qt::ControlModifier);
        QCOMPARE(catalogue.tree().roots[0].get(), music);
        QTest::keyClick(tree, Qt::Key_Up, Qt::ControlModifier); // the first stays first
        QCOMPARE(catalogue.tree().roots[0].get(), music);
        QTest::keyClick(tree, Qt::Key_Right, Qt::ControlModifier); // no previous sibling
        QCOMPARE(music->parent, nullptr);
        // Ctrl+Down puts music back after films, so the Ctrl+Right that follows nests it under its
        // previous sibling, films.
        QTest::keyClick(tree, Qt::Key_Down, Qt::ControlModifier);
        QTest::keyClick(tree, Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(music->parent, films);

        // A child folder: Alt+Ins, then its caption typed in place.
        window->themesPage()->selectNode(films);
        // Alt+Ins adds a child under films after its existing child, music, so the new folder
        // lands at index 1.
        QTest::keyClick(tree, Qt::Key_Insert, Qt::AltModifier);
        QLineEdit* line = editorOf(tree);
        QVERIFY(line);
        // Escape leaves the default caption, which the next comparison checks.
        QTest::keyClick(line, Qt::Key_Escape);
        QCOMPARE(films->children.size(), size_t(2));
        QCOMPARE(films->children[1]->caption, text::toCp1251(QStringLiteral("Новая тема")));

        // Deleting asks first; "Tree.tre" follows every change.
        window->themesPage()->selectNode(films->children[1].get());
        // The answer is queued before the key press, because the confirmation is modal and would
        // block the test. QTRY_COMPARE waits until the deletion has happened.
        answerMessageBox(QMessageBox::Yes);
        QTest::keyClick(tree, Qt::Key_Delete);
        QTRY_COMPARE(films->children.size(), size_t(1));
        // The saved file must equal, byte for byte, the formatting of the tree held in memory.
        const std::string file = readBytes(home_->path() / "data" / catalogue::kTreeFileName);
        QCOMPARE(file, catalogue::formatThemesTree(catalogue.tree()));
    }

    void folderDroppedAsALinkShowsItsFiles()
    {
        auto window = openCataloguePage();
        QVERIFY(window);
        ThemesNode* films = newFolder(*window, QStringLiteral("Фильмы"));
        QVERIFY(films);
        // Searches the first level under the demo disk's root folder for "docs".
        QVERIFY(diskListPanel(*window)->selectDisk(kDemoId));
        auto* folders = folderTreeModel(*window);
        const QModelIndex root = folders->index(0, 0);
        QModelIndex docs;
        for (int r = 0; r < folders->rowCount(root); ++r)
            if (folders->index(r, 0, root).data().toString() == QStringLiteral("docs"))
                docs = folders->index(r, 0, root);
        QVERIFY(docs.isValid());
        // The model returns newly made mime data, which the unique_ptr owns.
        std::unique_ptr<QMimeData> data(folders->mimeData({docs}));
        QVERIFY(data);

        auto* tree = part<QTreeView>(*window, "ThemesTree");
        // The drop opens the folder-type dialog modally, so its handler is registered beforehand;
        // it picks "link" and confirms.
        whenModal(
            [](QWidget* dialog) {
                dialog->findChild<QRadioButton*>(QStringLiteral("Link_RBtn"))->setChecked(true);
                dialog->findChild<QPushButton*>(QStringLiteral("Ok_Btn"))->click();
            },
            named("TFoldTypeDial"));
        QVERIFY(dragAndDrop(tree->viewport(), centreOf(tree, themesModel(*window)->indexOf(films)), data.get()));
        QTRY_COMPARE(films->children.size(), size_t(1));
        ThemesNode* link = films->children[0].get();
        // A link node records the disk it points into; here that disk is the demo disk.
        QCOMPARE(link->kind(), 'L');
        QCOMPARE(link->info.DiskId, std::string(kDemoId));

        window->themesPage()->selectNode(link);
        auto& files = *themesFiles(*window);
        QCOMPARE(names(files), (QStringList{"readme.txt", "big.bin", "zz.dat"})); // as listed
        QCOMPARE(files.index(1, ui::ThemesFilesModel::DiskColumn).data().toString(), QStringLiteral("Демо"));
        QCOMPARE(files.index(1, ui::ThemesFilesModel::FolderColumn).data().toString(), QStringLiteral("\\Demo\\docs"));

        // A link accepts no drops; the catalogue folder's list takes rows of the disk.
        std::unique_ptr<QMimeData> again(folders->mimeData({docs}));
        // dragAndDrop returns false here because the move event over the link row was refused, so
        // no drop was sent.
        QVERIFY(!dragAndDrop(tree->viewport(), centreOf(tree, themesModel(*window)->indexOf(link)), again.get()));
        window->themesPage()->selectNode(films);
        auto& diskFiles = *fileListModel(*window);
        QModelIndexList rows;
        // Only file rows are picked, skipping folder rows of the disk listing; the demo root holds
        // three files.
        for (int r = 0; r < diskFiles.rowCount(); ++r)
            if (diskFiles.isFileRow(r))
                rows << diskFiles.index(r, 0);
        QCOMPARE(rows.size(), 3);
        std::unique_ptr<QMimeData> three(diskFiles.mimeData(rows));
        auto* list = part<QAbstractItemView>(*window, "ThemesFiles");
        // Dropped onto the middle of the files list of films. The three rows count as the folder's
        // own files and appear after the docs link.
        QVERIFY(dragAndDrop(list->viewport(), list->viewport()->rect().center(), three.get()));
        QTRY_COMPARE(films->info.OwnCount, 3u);
        QCOMPARE(names(files), (QStringList{"docs", "photo.jpg", "notes.txt", "setup.exe"})); // as listed

        // "Добавить файлы" takes the disk page's selection: with no rows chosen there, the
        // folder it shows (the disk's root, so a link to the whole disk).
        fileList(*window)->tableView()->clearSelection();
        whenModal([](QWidget* dialog) { dialog->findChild<QPushButton*>(QStringLiteral("Ok_Btn"))->click(); },
                  named("TFoldTypeDial"));
        action(*window, "AddFilesInThemes_TBtn")->trigger();
        QCOMPARE(films->children.size(), size_t(2));
        QCOMPARE(films->children[1]->kind(), 'D');
        QCOMPARE(films->children[1]->caption, text::toCp1251(QStringLiteral("Демо")));
    }

    // A link to a self-extracting archive shows the icon the scan stored for it, with
    // the link arrow, once the link has found its line in the listing; its tile shows
    // the stored large icon.
    void linkedProgramArchiveShowsItsStoredIcon()
    {
        const auto data = home_->path() / "data";
        const auto disk = data / (std::string("CD") + kDemoId);
        std::string listing = readBytes(disk / "Files.Lst");
        const auto at = listing.find("pack.zip");
        QVERIFY(at != std::string::npos);
        // The length 8 is the length of "pack.zip". Renaming the entry to an .exe makes the
        // listing describe a self-extracting archive.
        listing.replace(at, 8, "pack.exe");
        writeBytes(disk / "Files.Lst", listing);
        // Two plain colours of different sizes let the later pixel checks tell the small icon from
        // the large one.
        QImage red(16, 16, QImage::Format_ARGB32);
        red.fill(Qt::red);
        QImage magenta(32, 32, QImage::Format_ARGB32);
        magenta.fill(Qt::magenta);
        auto ico = store::loadIndexFile(disk / "ico.idx");
        QVERIFY(ico);
        // The small and large icons are stored under the archive's number, the large one with the
        // "_b" suffix, and the index is saved so the window loads them.
        QVERIFY(store::addEntry(*ico, disk / "ico.fld", std::to_string(kDemoPack) + ".ico", imageBytes(red, "ICO")));
        QVERIFY(
            store::addEntry(*ico, disk / "ico.fld", std::to_string(kDemoPack) + "_b.ico", imageBytes(magenta, "ICO")));
        QVERIFY(store::saveIndex(*ico, disk / "ico.idx"));
        // The tree file holds a top-level folder "Programs" whose only child is a link to
        // Demo\pack.exe.
        writeBytes(data / catalogue::kTreeFileName,
                   "[Tree-0]F***Programs\r\n[FileItem]-1\r\n[FolderSize]0,0,0,0,-1,-1\r\n"
                   "[Tree-1]A*FLD1*Demo\\pack.exe|*pack.exe\r\n[FileItem]-1\r\n[FolderSize]3000,0,0,1,-1,-1\r\n");

        auto window = openCataloguePage();
        QVERIFY(window);
        ui::ThemesTreeModel* tree = themesModel(*window);
        const QModelIndex programs = tree->index(0, 0);
        const QImage linked =
            tree->index(0, 0, programs).data(Qt::DecorationRole).value<QIcon>().pixmap(16, 16).toImage();
        // The pixel in the upper right lies clear of the overlay, so it keeps the stored red. The
        // one in the lower left lies under the link arrow.
        QCOMPARE(linked.pixelColor(12, 3), QColor(Qt::red));  // clear of the arrow
        QVERIFY(linked.pixelColor(2, 13) != QColor(Qt::red)); // the arrow
        // The link took its number from the matching line of the listing, which is how it found
        // the stored icons.
        QCOMPARE(window->userCatalogue().tree().roots.front()->children.front()->info.Number, int(kDemoPack));
        // In the thumbnail view the folder's list shows the link by its large icon.
        part<QTreeView>(*window, "ThemesTree")->setCurrentIndex(programs);
        // Selecting Programs and switching to thumbnails makes the files list draw the link as a
        // tile. The tile's centre shows the large magenta icon.
        action(*window, "vs_Thum_MenuIt")->trigger();
        const QImage tile = themesFiles(*window)->index(0, 0).data(ui::ThumbnailTileRole).value<QPixmap>().toImage();
        QCOMPARE(tile.pixelColor(64, 64), QColor(Qt::magenta));
    }

    void resultsAreCopiedAndADeletedDiskLeavesTheTree()
    {
        auto window = openCataloguePage();
        QVERIFY(window);
        ThemesNode* found = newFolder(*window, QStringLiteral("Найденное"));
        QVERIFY(found);
        // Three rows of the search results, as the results page hands them over.
        std::vector<store::TFileInfo> rows = {{kDemoId, "readme.txt", "\\docs", 250, 0.0, -2, kDemoReadme},
                                              {kDemoId, "photo.jpg", "", 2048, 0.0, -2, kDemoPhoto},
                                              {kPlainId, "one.txt", "", 10, 0.0, -2, 2}};
        // The rows are copied into the folder, which keeps no DiskId. One of them comes from a
        // second disk, the plain one.
        QVERIFY(window->themesPage()->addFoundResults(found, rows));
        window->themesPage()->selectNode(found);
        auto& files = *themesFiles(*window);
        QCOMPARE(names(files), (QStringList{"readme.txt", "photo.jpg", "one.txt"}));
        QCOMPARE(found->info.OwnCount, 3u);
        QVERIFY(found->info.DiskId.empty()); // a copy, never a link

        // The description panel shows the copied file's stored descriptions.
        action(*window, "ShowDescription_TBtn")->setChecked(true);
        // With the panel switched on, selecting the first copied row fills it from that file's
        // stored descriptions.
        part<ui::FileListPane>(*window, "ThemesFilesPane")->setCurrentRow(0);
        auto* panel = part<ui::DescriptionPanel>(*window, "ThemesDescriptionPanel");
        QVERIFY(panel->namesList()->count() > 0);

        // A link to a disk that is then deleted: no caption, no files, no crash, and
        // "Tree.tre" keeps every node.
        QVERIFY(diskListPanel(*window)->selectDisk(kPlainId));
        // The mime data of the plain disk's root folder is decoded back into disk rows and added.
        // The dialog's default choice makes a 'D' node captioned with the disk's name.
        std::unique_ptr<QMimeData> data(folderTreeModel(*window)->mimeData({folderTreeModel(*window)->index(0, 0)}));
        whenModal([](QWidget* dialog) { dialog->findChild<QPushButton*>(QStringLiteral("Ok_Btn"))->click(); },
                  named("TFoldTypeDial"));
        QVERIFY(window->themesPage()->addDiskRows(found, *ui::decodeDiskRows(data.get())));
        QCOMPARE(found->children.size(), size_t(1));
        ThemesNode* disk = found->children[0].get();
        QCOMPARE(disk->kind(), 'D');
        QCOMPARE(disk->caption, text::toCp1251(QStringLiteral("Простой")));
        // The tree file as it was before deletion; it must not change.
        const std::string before = readBytes(home_->path() / "data" / catalogue::kTreeFileName);

        answerMessageBox(QMessageBox::Yes);
        // QTRY_VERIFY waits until the confirmed deletion has removed the disk from the disk list.
        window->deleteSelectedDisk();
        QTRY_VERIFY(!store::findDiskById(window->diskList(), kPlainId));
        // The node stays in the tree with an empty caption, and selecting it lists no files.
        QCOMPARE(disk->caption, std::string());
        window->themesPage()->selectNode(disk);
        QCOMPARE(files.rowCount(), 0);
        QCOMPARE(readBytes(home_->path() / "data" / catalogue::kTreeFileName), before);
    }
};

// QTEST_MAIN creates the application object and runs every private slot, calling init before each
// one.
QTEST_MAIN(ThemesPageTest)
#include "test_themes_page.moc"
