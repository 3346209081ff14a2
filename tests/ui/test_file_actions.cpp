// The file actions of the disk page on a scanned fixture folder: opening and showing
// rows through a fake opener (archive members extracted first), a medium changed since
// the scan, copying a folder row and a file row (links copied as links, never
// followed), the overwrite question, saving stored thumbnails, dragging rows out, and
// the command states for discs out of their drive and for archives that cannot be
// unpacked, and the files of a disc scanned from an image taken out of that image.

#include "image/image_scan.h"
#include "modal_helpers.h"
#include "platform/fake_placement_store.h"
#include "qt_missing_tool.h"
#include "scan/scan_setup.h"
#include "store/disk_id.h"
#include "store/indexed_container.h"
#include "support/disc_images.h"
#include "support/temp_dir.h"
#include "support/writer_lock.h"
#include "ui/disk_rows_mime.h"
#include "ui/file_action_prompts.h"
#include "ui/file_actions.h"
#include "ui/file_opener.h"
#include "ui/found_list_model.h"
#include "ui/found_rows_mime.h"
#include "ui/found_tree_model.h"
#include "ui/search_results_page.h"
#include "ui/themes_page.h"
#include "ui/themes_tree_view.h"
#include "window_parts.h"

#include <QDialog>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

#include <map>
#include <thread>

using namespace verolith;
using namespace verolith::testsupport;
namespace fs = std::filesystem;

namespace {

// Stands in for the system's file opener and only records the paths it receives, so each test can
// compare them. openFile reports success, so the actions never treat an open as failed. The three
// vectors keep every call in order: opened for openFile, folders for showFolder, items for
// showItem.
struct FakeOpener : ui::FileOpener {
    std::vector<fs::path> opened, folders, items;
    bool openFile(const fs::path& file) override
    {
        opened.push_back(file);
        return true;
    }
    void showFolder(const fs::path& folder) override { folders.push_back(folder); }
    void showItem(const fs::path& item) override { items.push_back(item); }
};

// Answers every dialog of the file actions from its fields, so no window is ever shown. Tests set
// folder to the copy or thumbnail target. They set answers to script the overwrite questions. They
// read information and warnings back to check the messages.
struct ScriptedFilePrompts : ui::FileActionPrompts {
    std::optional<fs::path> folder;
    // One answer per overwrite question. After the last one, that answer repeats for every later
    // question.
    std::vector<posix::OverwriteAnswer> answers{posix::OverwriteAnswer::No};
    // Counts the overwrite questions asked. A test checks this to learn how often the copy stopped
    // to ask.
    int overwriteAsked = 0;
    QStringList information, warnings;

    // Gives back folder whatever was proposed. While folder is unset, the answer is nullopt.
    std::optional<fs::path> chooseCopyFolder(const fs::path&) override { return folder; }
    posix::OverwriteAnswer askOverwrite(const fs::path&) override
    {
        // Uses overwriteAsked as the index before incrementing it, and clamps it to the last
        // entry. With answers {YesToAll}, every call returns YesToAll and the counter still counts
        // each call. With the default {No}, every call returns No.
        return answers.at(std::min<size_t>(overwriteAsked++, answers.size() - 1));
    }
    std::optional<fs::path> chooseThumbnailFile(const fs::path& proposed) override
    {
        // Keeps only the file name proposed by the action and puts it in folder. For example,
        // folder "thumbs" and a proposal ending in "t_p1.jpg" give "thumbs/t_p1.jpg".
        return folder ? std::optional(*folder / proposed.filename()) : std::nullopt;
    }
    std::optional<fs::path> chooseThumbnailFolder(const fs::path&) override { return folder; }
    // Always allows overwriting, so a thumbnail save never stops at an existing file.
    ui::ThumbnailOverwrite askOverwriteThumbnail(const fs::path&) override { return ui::ThumbnailOverwrite::Yes; }
    // Collects the texts instead of showing them. The tests then compare the exact wording and
    // count the messages.
    void showInformation(const QString& text) override { information << text; }
    void showWarning(const QString& text) override { warnings << text; }
};

// Describes a folder's contents as a map from each entry's path (relative to the folder) to a tag.
// Links become "-> target", folders become "/", and files become their bytes. Comparing two such
// maps checks layout, contents and link targets together. The map is ordered, so equal trees
// compare equal whatever order the directory listing used.
std::map<std::string, std::string> treeOf(const fs::path& folder)
{
    std::map<std::string, std::string> entries;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        const std::string name = e.path().lexically_relative(folder).native();
        // is_symlink is tested first because is_directory follows the link. A link to a folder
        // would otherwise be tagged "/". A link that escapes, like "sub/escape", is recorded as
        // "-> ../../outside/secret" and is never read.
        entries[name] = e.is_symlink()     ? "-> " + fs::read_symlink(e.path()).native()
                        : e.is_directory() ? std::string("/")
                                           : readBytes(e.path());
    }
    return entries;
}

void writePicture(const fs::path& file, QRgb colour)
{
    // Makes a plain picture of one colour, 240 by 160 pixels, saved as JPEG. The scan can then
    // make a thumbnail of it.
    QImage image(240, 160, QImage::Format_RGB32);
    image.fill(colour);
    // On a failed save, QVERIFY marks the test failed and returns from this helper.
    QVERIFY(image.save(QString::fromStdString(file.native()), "JPEG"));
}

// "zip" run in the folder; false when it is missing.
bool zipFolder(const fs::path& folder, const std::string& archive, const std::string& what)
{
    // Runs in folder, so the stored member names are relative to it. The archive name may be
    // absolute and so land elsewhere. With what = "inner", the archive holds "inner/readme.txt".
    QProcess zip;
    zip.setWorkingDirectory(QString::fromStdString(folder.native()));
    zip.start(QStringLiteral("zip"),
              {QStringLiteral("-qr"), QString::fromStdString(archive), QString::fromStdString(what)});
    // Gives false when zip cannot be started, does not end within 30 seconds, crashes or exits
    // nonzero. A false result skips the archive tests rather than failing them.
    return zip.waitForFinished(30000) && zip.exitStatus() == QProcess::NormalExit && zip.exitCode() == 0;
}

} // namespace

// Each test slot runs on a fresh temporary home that init sets up. The home holds the fixture
// folder, the catalogue under data and the temporary extraction folder. The fakes are reset there
// too, so no recorded path or scripted answer passes from one test to the next.
class FileActionsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDir> home_;
    // Passed to openWindow for every window a test opens.
    platform::FakePlacementStore placement_;
    FakeOpener opener_;
    ScriptedFilePrompts prompts_;
    // Whether the fixture archive could be made. Tests that need archive members skip through
    // QT_REQUIRE_TOOL when it is false.
    bool haveZip_ = false;

    // The scanned folder has a non-ASCII name. Every path the tests compare therefore goes through
    // the std::filesystem and QString conversions with Cyrillic text in it.
    fs::path source() const { return home_->path() / "Фото"; }
    fs::path data() const { return home_->path() / "data"; }
    // Where the file actions put archive members and image files they extract. The tests expect an
    // extracted file here under its own name.
    fs::path temporary() const { return home_->path() / "tmp" / "Verolith"; }

    // The fixture folder, scanned as the disk FLD1 with thumbnails and archives.
    void scanFixture()
    {
        // Lays out the fixture. A file sits at the root, a 70000-byte file sits in sub, and a file
        // sits in sub/deep. A file is kept outside the scanned folder.
        fs::create_directories(source() / "sub" / "deep");
        fs::create_directories(home_->path() / "outside");
        writeBytes(source() / "a.txt", "alpha");
        writeBytes(source() / "sub" / "b.bin", std::string(70000, '\x5a'));
        writeBytes(source() / "sub" / "deep" / "c.txt", "gamma");
        writeBytes(home_->path() / "outside" / "secret", "never copied");
        // The link goes up two levels, from sub to the home, and into outside. The copy tests use
        // it to check that links are copied as links and that "secret" never reaches a target
        // folder.
        fs::create_symlink("../../outside/secret", source() / "sub" / "escape");
        writePicture(source() / "p1.jpg", qRgb(200, 30, 30));
        writePicture(source() / "p2.jpg", qRgb(30, 30, 200));
        fs::create_directories(home_->path() / "zipped" / "inner");
        writeBytes(home_->path() / "zipped" / "inner" / "readme.txt", "inside the zip");
        // The archive is written into the scanned folder, so the scan lists pack.zip and, with
        // archive scanning on, its member inner/readme.txt.
        haveZip_ = zipFolder(home_->path() / "zipped", (source() / "pack.zip").native(), "inner");

        fs::create_directories(data());
        store::Settings settings = store::getDefaultSetting(home_->path());
        // Thumbnails and archive contents are both scanned. The thumbnail and archive-member tests
        // need the records these produce.
        settings[store::kScanThumbnails] = 1;
        settings[store::kScanArchive] = 1;
        settings.thumbnails.filterFlags = 0; // the plain fixture pictures are small
        store::DiskList list;
        // Any question the scan asks is answered with "go on", so the scan runs to its end
        // unattended.
        scan::FixedAnswers answers(scan::StopAnswer::GoOn);
        // The same writer lock is held from session creation to finish, and finish takes it again
        // to store the disk.
        const store::CatalogueLock lock = writerLock(data());
        // Scans the fixture folder. The home and data folders are the roots the request is given.
        scan::ScanSession session(lock, list, scan::folderScanRequest(source(), {home_->path(), data()}, settings),
                                  scan::standardScanServices(answers));
        // The session must be ready before start. wait blocks until the scan has run, and only
        // then may finish be called. finish stores the disk in list and in the catalogue under
        // data.
        QVERIFY(session.ready());
        session.start();
        session.wait();
        std::atomic<std::int32_t> state{0};
        QCOMPARE(session.finish(lock, list, state).result, scan::ScanResult::Stored);
    }

    // The image scanned as a disc; its disk id, or "" when it could not be.
    std::string scanImage(const fs::path& image)
    {
        // Works in the same order as scanFixture. Any failed step gives an empty id and the caller
        // fails on it: no scan prepared, no disk list loaded, or a session not ready.
        image::ImageScanResult prepared =
            image::prepareImageScan(image, {home_->path(), data()}, store::getDefaultSetting(home_->path()));
        if (!prepared.scan)
            return {};
        scan::FixedAnswers answers(scan::StopAnswer::GoOn);
        const store::CatalogueLock lock = writerLock(data());
        store::DiskList list;
        // Loads the existing catalogue first, so the image's disc is stored next to FLD1 and does
        // not replace it.
        if (store::loadDiskList(lock, list, false).status != store::LoadStatus::Loaded)
            return {};
        // The request and the services both come from the prepared image scan, so the files are
        // read out of the image.
        scan::ScanSession session(lock, list, prepared.scan->request,
                                  image::imageScanServices(answers, *prepared.scan));
        if (!session.ready())
            return {};
        session.start();
        session.wait();
        std::atomic<std::int32_t> state{0};
        const scan::ScanOutcome outcome = session.finish(lock, list, state);
        // The disk id is given back only when the scan was stored.
        return outcome.result == scan::ScanResult::Stored ? outcome.diskId : std::string();
    }

    // Opens the main window over the scanned catalogue. It puts in the fake opener and prompts
    // before any command can run, then selects FLD1 on the disk list. It gives null when the
    // window or the disk cannot be had, and each test checks for that before going on.
    std::unique_ptr<ui::MainWindow> openDisk()
    {
        auto window = openWindow(home_->path(), data(), placement_);
        if (!window)
            return nullptr;
        window->fileActions()->setOpener(&opener_);
        window->fileActions()->setPrompts(&prompts_);
        if (!diskListPanel(*window)->selectDisk("FLD1"))
            return nullptr;
        return window;
    }

    // Searches the file list by the text shown in column 0 and gives the first matching row, or -1
    // when no row has that name.
    static int rowNamed(ui::MainWindow& window, const QString& name)
    {
        const ui::FileListModel* model = fileListModel(window);
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->data(model->index(row, 0), Qt::DisplayRole).toString() == name)
                return row;
        return -1;
    }

    // Selects the rows (the first one under the cursor) as a user would.
    static bool selectRows(ui::MainWindow& window, const QStringList& names)
    {
        // The disk page's file list, found by its object name.
        auto* view = part<QAbstractItemView>(window, "CDFiles");
        // Cleared first, so rows picked by an earlier call do not stay selected.
        view->selectionModel()->clearSelection();
        for (const QString& name : names) {
            const int row = rowNamed(window, name);
            // Gives false at the first name not shown. Rows already picked stay selected.
            if (row < 0)
                return false;
            view->selectionModel()->select(view->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        // NoUpdate moves the cursor to the first name without changing the selection just made.
        view->selectionModel()->setCurrentIndex(view->model()->index(rowNamed(window, names.front()), 0),
                                                QItemSelectionModel::NoUpdate);
        // The commands act on the panel that has the focus. Without this they could take the
        // tree's current node instead of these rows.
        window.focusObject(ui::PanelMode::DiskFiles);
        return true;
    }

    // Only folder rows carry a tree node. A file row, or a name not shown, gives false, and the
    // current folder stays as it was.
    static bool enterFolder(ui::MainWindow& window, const QString& name)
    {
        const int row = rowNamed(window, name);
        if (row < 0 || !fileListModel(window)->rowAt(row).node)
            return false;
        window.selectFolder(fileListModel(window)->rowAt(row).node);
        return true;
    }

    // Results of a search shown on the results page, in tree or list mode.
    static void showResults(ui::MainWindow& window, std::vector<store::TFileInfo> files, bool tree)
    {
        // Builds the results the way a search would: the records, plus a tree grouped by the
        // window's disk list. It then puts them on the results page, makes that tab visible and
        // current, and switches between tree and list mode.
        auto results = std::make_shared<ui::FoundResults>();
        results->files = std::move(files);
        results->tree = ui::buildFoundTree(results->files, window.diskList());
        window.searchResults()->setResults(results, window.diskList());
        auto* pages = window.findChild<QTabWidget*>();
        pages->setTabVisible(pages->indexOf(window.searchResults()), true);
        pages->setCurrentWidget(window.searchResults());
        window.setResultsTreeMode(tree);
    }

    // A record on the disk FLD1. The path is relative to the scanned folder, so "" is its root.
    // For example, result("b.bin", "\\sub") is opened as source()/sub/b.bin.
    static store::TFileInfo result(const char* name, const char* path) { return {"FLD1", name, path, 0, 0, -2, 0}; }

    // The results list's rows with these names selected, the first one current.
    static void selectResultRows(ui::SearchResultsPage& page, const QStringList& names)
    {
        QAbstractItemView* list = page.list();
        // In list mode the name is in its own column. In tree mode it is the first column.
        const int nameColumn = page.listMode() ? ui::FoundListModel::NameColumn : 0;
        list->setFocus();
        // Tells the page that its list, not its tree, has the focus.
        // resultsAreOpenedFromTheResultsPage passes true when the tree is to have it.
        page.noteFocus(false);
        list->selectionModel()->clearSelection();
        // Every row with a listed name is selected, and names not found are skipped silently. The
        // current index goes to the row of the first name, so that record is the one "open" acts
        // on.
        for (const QString& name : names) {
            for (int row = 0; row < list->model()->rowCount(); ++row) {
                const QModelIndex index = list->model()->index(row, nameColumn);
                if (index.data().toString() != name)
                    continue;
                list->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
                if (name == names.front())
                    list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
            }
        }
    }

    // Walks down the results tree one name per level, starting at the top nodes, and gives the
    // index for the last name. If several rows at a level share a name, the last one wins. If none
    // matches, that level's index is invalid.
    static QModelIndex treeNode(const ui::SearchResultsPage& page, const QStringList& names)
    {
        const QAbstractItemModel* model = page.tree()->model();
        QModelIndex index;
        for (const QString& name : names) {
            QModelIndex found;
            for (int row = 0; row < model->rowCount(index); ++row)
                if (model->index(row, 0, index).data().toString() == name)
                    found = model->index(row, 0, index);
            index = found;
        }
        return index;
    }

private slots:
    // Runs before every test slot. The fakes are reassigned because the test object and its fields
    // live across slots. The "tmp" folder is made so that temporary() has a parent to be created
    // in.
    void init()
    {
        home_ = std::make_unique<TempDir>();
        fs::create_directories(home_->path() / "tmp");
        opener_ = FakeOpener{};
        prompts_ = ScriptedFilePrompts{};
        scanFixture();
    }

    void openingHandsTheRightPath()
    {
        auto window = openDisk();
        QVERIFY(window);
        QVERIFY(selectRows(*window, {"a.txt"}));
        // Open hands the file to openFile. "Проводник" then hands the same file to showItem, which
        // shows it selected in its folder.
        action(*window, "Open_MenuIt")->trigger();
        action(*window, "Explorer_MenuIt")->trigger();
        QCOMPARE(opener_.opened, std::vector<fs::path>{source() / "a.txt"});
        QCOMPARE(opener_.items, std::vector<fs::path>{source() / "a.txt"});

        QVERIFY(selectRows(*window, {"sub"}));
        // On a folder row, "Проводник" opens the folder itself through showFolder instead of
        // showItem.
        action(*window, "Explorer_MenuIt")->trigger();
        QCOMPARE(opener_.folders, std::vector<fs::path>{source() / "sub"});

        // Enter or a double click on a file row opens it: its folder is at hand.
        QVERIFY(enterFolder(*window, "sub"));
        QVERIFY(selectRows(*window, {"b.bin"}));
        // Sends the file list's row signal directly, as Enter or a double click would. No key or
        // mouse event has to reach the view.
        emit fileList(*window)->fileRowActivated(rowNamed(*window, "b.bin"));
        QCOMPARE(opener_.opened.back(), source() / "sub" / "b.bin");
        // A path resolved correctly leaves no warning behind.
        QVERIFY(prompts_.warnings.isEmpty());
    }

    // The menu "Файл" as it opens: the root node of the tree can be opened but never
    // copied; a folder row can be both.
    void theMenuFollowsTheFocusedObject()
    {
        auto window = openDisk();
        QVERIFY(window);
        // The first menu of the menu bar, "Файл". Its command states are refreshed on aboutToShow,
        // which the test emits itself because the menu never opens.
        QMenu* fileMenu = window->menuBar()->actions().value(0)->menu();
        QVERIFY(fileMenu);
        auto* tree = part<QTreeView>(*window, "CDTree_Tv");
        // Makes the disk's root node of the tree current, and then gives the tree the focus.
        tree->setCurrentIndex(tree->model()->index(0, 0));
        window->focusObject(ui::PanelMode::DiskTree);
        emit fileMenu->aboutToShow();
        QVERIFY(action(*window, "Open_MenuIt")->isEnabled());
        QVERIFY(action(*window, "Explorer_MenuIt")->isEnabled());
        QVERIFY(!action(*window, "CopyTo_MenuIt")->isEnabled());
        QVERIFY(!action(*window, "SaveTmb_MenuIt")->isEnabled());
        emit fileMenu->aboutToHide();
        // "Проводник" on the root node shows the scanned folder itself.
        action(*window, "Explorer_MenuIt")->trigger();
        QCOMPARE(opener_.folders, std::vector<fs::path>{source()});

        QVERIFY(selectRows(*window, {"sub"}));
        emit fileMenu->aboutToShow();
        QVERIFY(action(*window, "CopyTo_MenuIt")->isEnabled());
        emit fileMenu->aboutToHide();
        // The scanned folder gone: nothing can be reached.
        fs::rename(source(), home_->path() / "moved");
        emit fileMenu->aboutToShow();
        // With the folder moved away, open and copy are both disabled. They come back once the
        // folder is there again, as later tests rely on a fresh scan in init.
        QVERIFY(!action(*window, "Open_MenuIt")->isEnabled());
        QVERIFY(!action(*window, "CopyTo_MenuIt")->isEnabled());
        emit fileMenu->aboutToHide();
    }

    void anArchiveMemberIsOpenedFromTheTemporaryFolder()
    {
        // Skips the test when zip could not build the archive.
        QT_REQUIRE_TOOL(haveZip_, "zip");
        auto window = openDisk();
        QVERIFY(window);
        QVERIFY(enterFolder(*window, "pack.zip"));
        QVERIFY(enterFolder(*window, "inner"));
        QVERIFY(selectRows(*window, {"readme.txt"}));
        QVERIFY(action(*window, "Open_MenuIt")->isEnabled());
        action(*window, "Open_MenuIt")->trigger();
        // The member is unpacked into the temporary folder under its own name, and that copy is
        // what is opened.
        QCOMPARE(opener_.opened, std::vector<fs::path>{temporary() / "readme.txt"});
        QCOMPARE(readBytes(temporary() / "readme.txt"), std::string("inside the zip"));
        // "Проводник" on a member opens its archive.
        action(*window, "Explorer_MenuIt")->trigger();
        // For a member, "Проводник" calls openFile on the archive file instead of showing a
        // folder. The archive's path ends the opened list.
        QCOMPARE(opener_.opened.back(), source() / "pack.zip");
    }

    void aMediumChangedSinceTheScanIsReported()
    {
        auto window = openDisk();
        QVERIFY(window);
        // a.txt becomes a folder of the same name, so the record no longer matches the medium.
        fs::remove(source() / "a.txt");
        fs::create_directory(source() / "a.txt");
        QVERIFY(selectRows(*window, {"a.txt"}));
        action(*window, "Open_MenuIt")->trigger();
        QCOMPARE(prompts_.warnings.size(), 1);
        // The first warning says the file has become a folder. After the folder is removed, the
        // second says the file was not found.
        QVERIFY(prompts_.warnings[0].contains(QStringLiteral("стал папкой")));
        fs::remove(source() / "a.txt");
        action(*window, "Open_MenuIt")->trigger();
        QCOMPARE(prompts_.warnings.size(), 2);
        QVERIFY(prompts_.warnings[1].startsWith(QStringLiteral("Файл не найден")));
        // Copying it is refused the same way, without copying anything else in its place.
        prompts_.folder = home_->path() / "copies";
        QSignalSpy done(window->fileActions(), &ui::FileActions::copyFinished);
        // Copying runs into the same check. A third warning names the file, and the target folder
        // gets no a.txt.
        action(*window, "CopyTo_MenuIt")->trigger();
        QCOMPARE(prompts_.warnings.size(), 3);
        QVERIFY(prompts_.warnings[2].startsWith(QStringLiteral("Ошибка копирования файлов")));
        QVERIFY(prompts_.warnings[2].contains(QStringLiteral("a.txt")));
        QVERIFY(!fs::exists(home_->path() / "copies" / "a.txt"));
        // Neither open attempt reached the opener, so nothing was opened for a record that no
        // longer matches.
        QVERIFY(opener_.opened.empty());
    }

    void copyingAFolderAndAFileReproducesThem()
    {
        auto window = openDisk();
        QVERIFY(window);
        // The folder chosen for the copy. It does not exist yet and the copy creates it.
        prompts_.folder = home_->path() / "copies";
        QVERIFY(selectRows(*window, {"sub", "a.txt"}));
        QSignalSpy done(window->fileActions(), &ui::FileActions::copyFinished);
        action(*window, "CopyTo_MenuIt")->trigger();
        // The copy may finish and emit before wait is called, so a signal already counted passes
        // without waiting.
        QVERIFY(done.count() > 0 || done.wait(10000));
        QCOMPARE(prompts_.information, QStringList{QStringLiteral("Операция копирования завершена успешно!")});
        // Compares tags as well as contents, so the link escape must come over with the same
        // target text.
        QCOMPARE(treeOf(home_->path() / "copies" / "sub"), treeOf(source() / "sub"));
        QCOMPARE(readBytes(home_->path() / "copies" / "a.txt"), std::string("alpha"));
        // The planted link came over as a link: what it points at was never read.
        QVERIFY(fs::is_symlink(home_->path() / "copies" / "sub" / "escape"));
        // The file behind the link was not copied next to the other files.
        QVERIFY(!fs::exists(home_->path() / "copies" / "secret"));

        // Again: each taken name is asked about; "Yes to all" asks once.
        writeBytes(home_->path() / "copies" / "a.txt", "changed");
        prompts_.answers = {posix::OverwriteAnswer::YesToAll};
        action(*window, "CopyTo_MenuIt")->trigger();
        QVERIFY(done.wait(10000));
        QCOMPARE(prompts_.overwriteAsked, 1);
        // The changed a.txt is overwritten again with the scanned contents.
        QCOMPARE(readBytes(home_->path() / "copies" / "a.txt"), std::string("alpha"));
        QCOMPARE(prompts_.information.size(), 2);
    }

    void closingTheWindowDuringACopyCancelsIt()
    {
        auto window = openDisk();
        QVERIFY(window);
        prompts_.folder = home_->path() / "copies";
        // An existing a.txt makes the copy stop at the overwrite question before writing anything.
        fs::create_directories(*prompts_.folder);
        writeBytes(*prompts_.folder / "a.txt", "old");
        QVERIFY(selectRows(*window, {"a.txt"}));
        action(*window, "CopyTo_MenuIt")->trigger();
        // The worker now waits for the overwrite question, which no event loop has shown.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // Destroying the window ends the copy before the question is asked. So overwriteAsked
        // stays 0, and the old a.txt is not touched.
        window.reset(); // returns: the copy is cancelled and its worker ended
        QCOMPARE(prompts_.overwriteAsked, 0);
        QCOMPARE(readBytes(*prompts_.folder / "a.txt"), std::string("old"));
    }

    void aRefusedTargetIsReportedWithTheFile()
    {
        auto window = openDisk();
        QVERIFY(window);
        prompts_.folder = home_->path() / "copies";
        fs::create_directories(*prompts_.folder);
        // A file named sub stands where the copied folder must go, so that part of the copy fails.
        writeBytes(*prompts_.folder / "sub", "a file where the folder goes");
        QVERIFY(selectRows(*window, {"sub", "a.txt"}));
        QSignalSpy done(window->fileActions(), &ui::FileActions::copyFinished);
        action(*window, "CopyTo_MenuIt")->trigger();
        QVERIFY(done.count() > 0 || done.wait(10000));
        QCOMPARE(prompts_.warnings.size(), 1);
        QVERIFY(prompts_.warnings[0].startsWith(QStringLiteral("Ошибка копирования файлов\n")));
        // The warning names the source folder that could not be copied.
        QVERIFY(prompts_.warnings[0].contains(QString::fromStdString((source() / "sub").native())));
        // The failure of sub does not stop the rest: a.txt still arrives whole.
        QCOMPARE(readBytes(*prompts_.folder / "a.txt"), std::string("alpha"));
    }

    void copyingArchiveMembersRunsTheUnpackDialog()
    {
        QT_REQUIRE_TOOL(haveZip_, "zip");
        auto window = openDisk();
        QVERIFY(window);
        prompts_.folder = home_->path() / "copies";
        QVERIFY(enterFolder(*window, "pack.zip"));
        QVERIFY(selectRows(*window, {"inner"}));
        action(*window, "CopyTo_MenuIt")->trigger();
        // Copying a folder inside an archive unpacks it through the unpack dialog. The test reads
        // only the success message, and the member arrives with its folder.
        QCOMPARE(prompts_.information, QStringList{QStringLiteral("Распаковка завершена!")});
        QCOMPARE(readBytes(*prompts_.folder / "inner" / "readme.txt"), std::string("inside the zip"));
        auto* dialog = window->findChild<QDialog*>(QStringLiteral("TUnpackDlg"));
        QVERIFY(dialog);
        // After a successful unpack the dialog is no longer shown.
        QVERIFY(!dialog->isVisible());

        // The archive lost the member since the scan: the failure stays on show.
        fs::remove(source() / "pack.zip");
        writeBytes(home_->path() / "zipped" / "other.txt", "other");
        QVERIFY(zipFolder(home_->path() / "zipped", (source() / "pack.zip").native(), "other.txt"));
        QVERIFY(enterFolder(*window, "inner"));
        QVERIFY(selectRows(*window, {"readme.txt"}));
        action(*window, "CopyTo_MenuIt")->trigger();
        // No new success message. The dialog stays open, its message box names the member, and its
        // cancel button now reads "Закрыть" for closing.
        QCOMPARE(prompts_.information.size(), 1);
        QVERIFY(dialog->isVisible());
        auto* messages = dialog->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
        QVERIFY(messages->isVisible());
        QVERIFY(messages->toPlainText().contains(QStringLiteral("readme.txt")));
        QCOMPARE(dialog->findChild<QPushButton*>(QStringLiteral("Cancel_Btn"))->text(), QStringLiteral("Закрыть"));
        // Closes the dialog that was left on show, so the window can be destroyed cleanly at the
        // end of the test.
        dialog->reject();
    }

    void savingThumbnailsWritesTheStoredBytes()
    {
        auto window = openDisk();
        QVERIFY(window);
        prompts_.folder = home_->path() / "thumbs";
        fs::create_directories(*prompts_.folder);
        // Three rows, of which only the two pictures have stored thumbnails. The command is
        // enabled because at least one row has one.
        QVERIFY(selectRows(*window, {"p1.jpg", "a.txt", "p2.jpg"}));
        QVERIFY(action(*window, "SaveTmb_MenuIt")->isEnabled());
        // The bar over the status bar steps with every thumbnail written.
        QStringList shown;
        // Records the progress bar's value and text each time progress is reported. When no bar is
        // found, it records the reported count instead. The final "-1" entry is such a report,
        // sent after the bar is gone.
        connect(window->fileActions(), &ui::FileActions::thumbnailProgress, window.get(), [&](int saved) {
            auto* bar = window->statusBar()->findChild<QProgressBar*>(QStringLiteral("StatusProgress"));
            shown << (bar ? QStringLiteral("%1 %2").arg(bar->value()).arg(bar->format()) : QString::number(saved));
        });
        action(*window, "SaveTmb_MenuIt")->trigger();
        QCOMPARE(prompts_.information, QStringList{QStringLiteral("Сохранено эскизов 2/3")});
        // In list order: "a.txt" has no thumbnail, then the two pictures.
        QCOMPARE(shown, (QStringList{"0  Сохранение эскизов 0/3", "0  Сохранение эскизов 0/3",
                                     "1  Сохранение эскизов 1/3", "2  Сохранение эскизов 2/3", "-1"}));
        // Each saved file must hold the bytes stored for its record. These sit in the disk's
        // ico.fld container under "<record number>.jpg", found through the disk's IcoIndex. The
        // saved name is "t_" followed by the picture's name.
        const store::TCDInfo* disk = store::findDiskById(window->diskList(), "FLD1");
        QVERIFY(disk);
        for (const char* name : {"p1.jpg", "p2.jpg"}) {
            const int row = rowNamed(*window, QString::fromLatin1(name));
            std::string stored;
            QVERIFY(store::readEntry(disk->IcoIndex, data() / "CDFLD1" / "ico.fld",
                                     std::to_string(fileListModel(*window)->rowAt(row).file->Number) + ".jpg", stored));
            QCOMPARE(readBytes(*prompts_.folder / (std::string("t_") + name)), stored);
        }
        // a.txt has no thumbnail, so no t_a.jpg is written for it.
        QVERIFY(!fs::exists(*prompts_.folder / "t_a.jpg"));

        // One record: the save dialog (which asked about overwriting) names the file; a
        // record without a thumbnail leaves a file already there alone.
        writeBytes(*prompts_.folder / "t_a.jpg", "kept");
        QVERIFY(selectRows(*window, {"a.txt"}));
        action(*window, "SaveTmb_MenuIt")->trigger(); // disabled for it: nothing happens
        QVERIFY(selectRows(*window, {"p1.jpg"}));
        // Puts a file with the name the single save will use. The save must then overwrite it.
        fs::rename(*prompts_.folder / "t_a.jpg", *prompts_.folder / "t_p1.jpg");
        action(*window, "SaveTmb_MenuIt")->trigger();
        QCOMPARE(prompts_.information.size(), 2);
        QCOMPARE(prompts_.information[1], QStringLiteral("Сохранено эскизов 1/1"));
        // The one picture saved replaces the file, and the message counts 1 of 1.
        QVERIFY(readBytes(*prompts_.folder / "t_p1.jpg") != "kept");
    }

    void draggedRowsBecomeFilesAtTheDrop()
    {
        QT_REQUIRE_TOOL(haveZip_, "zip");
        auto window = openDisk();
        QVERIFY(window);
        std::unique_ptr<QMimeData> mime;
        // Two records: a member of pack.zip and a plain file. The URLs come back in the same order
        // as the records.
        mime.reset(
            window->fileActions()->dragData({{{{"FLD1", "readme.txt", "\\root\\pack.zip|\\inner", 14, 0, -2, 0}, false},
                                              {{"FLD1", "a.txt", "\\root", 5, 0, -2, 0}, false}},
                                             0,
                                             0,
                                             0}));
        QVERIFY(mime->hasFormat(QStringLiteral("text/uri-list")));
        // Building the drag data extracts nothing. The member is unpacked into the temporary
        // folder only when the URLs are asked for, as the next checks show.
        QVERIFY2(!fs::exists(temporary() / "readme.txt"), "nothing is extracted before the drop");
        const QList<QUrl> urls = mime->urls();
        QCOMPARE(urls.size(), 2);
        // The member's URL points at its extracted copy in the temporary folder. The plain file's
        // URL points at it on the medium.
        QCOMPARE(urls[0].toLocalFile().toStdString(), (temporary() / "readme.txt").native());
        QCOMPARE(urls[1].toLocalFile().toStdString(), (source() / "a.txt").native());
        QCOMPARE(readBytes(temporary() / "readme.txt"), std::string("inside the zip"));
        QVERIFY(mime->data(QStringLiteral("text/uri-list")).contains("readme.txt"));
    }

    // Results page: Enter on a result row opens it, the menu opens the focused row, a
    // disk node of the tree allows only its properties.
    void resultsAreOpenedFromTheResultsPage()
    {
        auto window = openDisk();
        QVERIFY(window);
        showResults(*window, {result("a.txt", ""), result("b.bin", "\\sub")}, false);
        ui::SearchResultsPage* page = window->searchResults();
        selectResultRows(*page, {"b.bin"});
        // Return on a result row opens the record's file on its medium. The results page stays
        // shown afterwards.
        QTest::keyClick(page->list(), Qt::Key_Return);
        QCOMPARE(opener_.opened, std::vector<fs::path>{source() / "sub" / "b.bin"});
        QVERIFY(window->resultsPageShown());
        selectResultRows(*page, {"a.txt"});
        action(*window, "Explorer_MenuIt")->trigger();
        QCOMPARE(opener_.items, std::vector<fs::path>{source() / "a.txt"});

        window->setResultsTreeMode(true);
        // The top node of the results tree is the disk node. Its text is read from the model
        // instead of being spelled out.
        page->tree()->setCurrentIndex(treeNode(*page, {page->tree()->model()->index(0, 0).data().toString()}));
        page->tree()->setFocus();
        // Tells the page that its tree has the focus, so the menu takes the disk node.
        page->noteFocus(true);
        QMenu* fileMenu = window->menuBar()->actions().value(0)->menu();
        emit fileMenu->aboutToShow();
        // A disk node allows none of open, copy and delete.
        QVERIFY(!action(*window, "Open_MenuIt")->isEnabled());
        QVERIFY(!action(*window, "CopyTo_MenuIt")->isEnabled());
        QVERIFY(!action(*window, "DelFiles_MenuIt")->isEnabled());
        emit fileMenu->aboutToHide();
        // A folder node can be opened and copied.
        page->tree()->setCurrentIndex(treeNode(*page, {page->tree()->model()->index(0, 0).data().toString(), "sub"}));
        emit fileMenu->aboutToShow();
        QVERIFY(action(*window, "CopyTo_MenuIt")->isEnabled());
        emit fileMenu->aboutToHide();
        action(*window, "Explorer_MenuIt")->trigger();
        QCOMPARE(opener_.folders, std::vector<fs::path>{source() / "sub"});
        QVERIFY(prompts_.warnings.isEmpty());
    }

    // Tree mode: copies keep their places below the selected results folder; members of
    // archives are left out (and said so), never unpacked.
    void copyingResultsInTreeModeRecreatesTheirFolders()
    {
        auto window = openDisk();
        QVERIFY(window);
        showResults(*window,
                    {result("a.txt", ""), result("b.bin", "\\sub"), result("c.txt", "\\sub\\deep"),
                     result("readme.txt", "\\pack.zip|\\inner")},
                    true);
        ui::SearchResultsPage* page = window->searchResults();
        const QString disk = page->tree()->model()->index(0, 0).data().toString();
        // The current tree node is sub, so the list shows its children: the folder deep and the
        // file b.bin.
        page->tree()->setCurrentIndex(treeNode(*page, {disk, "sub"}));
        selectResultRows(*page, {"deep", "b.bin"});
        prompts_.folder = home_->path() / "copies";
        QSignalSpy done(window->fileActions(), &ui::FileActions::copyFinished);
        action(*window, "CopyTo_MenuIt")->trigger();
        QVERIFY(done.count() > 0 || done.wait(10000));
        QCOMPARE(prompts_.information, QStringList{QStringLiteral("Операция копирования завершена успешно!")});
        // The copy keeps paths relative to sub. b.bin lands directly in copies, and c.txt lands in
        // copies/deep.
        QCOMPARE(treeOf(home_->path() / "copies"),
                 (std::map<std::string, std::string>{
                     {"b.bin", std::string(70000, '\x5a')}, {"deep", "/"}, {"deep/c.txt", "gamma"}}));

        // The selected folder itself, from the tree, comes as a folder of its own name.
        fs::remove_all(home_->path() / "copies");
        // With the tree focused on deep, the folder is copied as copies/deep, with its result
        // c.txt inside.
        page->tree()->setCurrentIndex(treeNode(*page, {disk, "sub", "deep"}));
        page->tree()->setFocus();
        page->noteFocus(true);
        action(*window, "CopyTo_MenuIt")->trigger();
        QVERIFY(done.wait(10000));
        QCOMPARE(readBytes(home_->path() / "copies" / "deep" / "c.txt"), std::string("gamma"));

        // Runs only when the archive exists. Copying a results-list member gives a warning naming
        // it, no file, and no unpack dialog at all.
        if (haveZip_) {
            page->tree()->setCurrentIndex(treeNode(*page, {disk, "pack.zip", "inner"}));
            selectResultRows(*page, {"readme.txt"});
            action(*window, "CopyTo_MenuIt")->trigger();
            QCOMPARE(prompts_.warnings.size(), 1);
            QVERIFY(prompts_.warnings[0].contains(QStringLiteral("readme.txt")));
            QVERIFY(!fs::exists(home_->path() / "copies" / "readme.txt"));
            QVERIFY(!window->findChild<QDialog*>(QStringLiteral("TUnpackDlg")));
        }
    }

    // The user's catalogue: a link to a disk folder copies the files the link shows
    // and the folder itself; a link to an archive reaches no medium; "Удалить" over a
    // link removes it from the catalogue.
    void copyingFromALinkedFolderReproducesTheFiles()
    {
        // A user catalogue with one top folder and two entries below it. The first is a link to
        // FLD1's folder sub; the second is the archive pack.zip. It is written before the window
        // opens, so the catalogue is loaded from it.
        writeBytes(data() / "Tree.tre",
                   "[Tree-0]F***Photos\r\n[FileItem]-1\r\n[FolderSize]0,0,0,0,-1,-1\r\n"
                   "[Tree-1]L*FLD1*root\\sub*sub\r\n[FileItem]-1\r\n[FolderSize]70000,0,0,2,-1,-1\r\n"
                   "[Tree-1]A*FLD1*root\\pack.zip|*pack.zip\r\n[FileItem]-1\r\n[FolderSize]0,0,0,0,-1,-1\r\n");
        auto window = openDisk();
        QVERIFY(window);
        auto* pages = window->findChild<QTabWidget*>();
        pages->setCurrentWidget(window->themesPage());
        // The list or the tree in focus decides what the commands take (the copy's own
        // window takes the focus while it runs).
        auto focus = [&window](QWidget* widget) {
            QApplication::setActiveWindow(window.get());
            widget->setFocus();
            QCOMPARE(QApplication::focusWidget(), widget);
        };
        ui::ThemesPage* themes = window->themesPage();
        const catalogue::ThemesNode* top = window->userCatalogue().tree().roots.at(0).get();
        QCOMPARE(top->children.size(), size_t(2));
        themes->selectNode(top->children[0].get());
        QAbstractItemView* list = part<QAbstractItemView>(*window, "ThemesFiles");
        focus(list);
        const int rows = list->model()->rowCount();
        QVERIFY(rows >= 1);
        // Selects every row the link shows, with the first one current.
        for (int row = 0; row < rows; ++row)
            list->selectionModel()->select(list->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        list->selectionModel()->setCurrentIndex(list->model()->index(0, 0), QItemSelectionModel::NoUpdate);
        prompts_.folder = home_->path() / "copies";
        QSignalSpy done(window->fileActions(), &ui::FileActions::copyFinished);
        action(*window, "CopyTo_MenuIt")->trigger();
        QVERIFY(done.count() > 0 || done.wait(10000));
        // The files the link shows are copied straight into copies, with no sub folder around
        // them. The link escape comes over as a link.
        QCOMPARE(readBytes(home_->path() / "copies" / "b.bin"), std::string(70000, '\x5a'));
        QVERIFY(fs::is_symlink(home_->path() / "copies" / "escape"));

        // The link node in the tree: the whole folder.
        auto* tree = part<ui::ThemesTreeView>(*window, "ThemesTree");
        focus(tree);
        action(*window, "CopyTo_MenuIt")->trigger();
        QVERIFY(done.wait(10000));
        // From the tree, the link node copies the whole folder as copies/sub, identical to the
        // source.
        QCOMPARE(treeOf(home_->path() / "copies" / "sub"), treeOf(source() / "sub"));
        QVERIFY(prompts_.warnings.isEmpty());

        // The archive link: its record only.
        themes->selectNode(top->children[1].get());
        focus(tree);
        QMenu* fileMenu = window->menuBar()->actions().value(0)->menu();
        // The archive link reaches no medium. Open and copy are disabled, but deleting its record
        // is allowed.
        emit fileMenu->aboutToShow();
        QVERIFY(!action(*window, "Open_MenuIt")->isEnabled());
        QVERIFY(!action(*window, "CopyTo_MenuIt")->isEnabled());
        QVERIFY(action(*window, "DelFiles_MenuIt")->isEnabled());
        emit fileMenu->aboutToHide();
        // Queues the "Yes" answer for the confirmation, which is modal, before the command that
        // shows it.
        answerMessageBox(QMessageBox::Yes);
        action(*window, "DelFiles_MenuIt")->trigger();
        QCOMPARE(top->children.size(), size_t(1));
        // The entry is gone from the tree in memory and from Tree.tre on disk.
        QVERIFY(readBytes(data() / "Tree.tre").find("pack.zip") == std::string::npos);
    }

    // A drag from the disk page carries the rows for the user's catalogue always, and
    // the files for other programs only while the medium is at hand.
    void aDragOffersFilesOnlyWithTheMediumAtHand()
    {
        auto window = openDisk();
        QVERIFY(window);
        const QString uris = QStringLiteral("text/uri-list");
        QVERIFY(selectRows(*window, {"a.txt", "sub"}));
        // A file and a folder are selected. The drag carries both as numbered rows of FLD1, and it
        // also carries one URL for each row.
        std::unique_ptr<QMimeData> mime = window->fileDragData(ui::PanelMode::DiskFiles);
        QVERIFY(mime);
        QVERIFY(mime->hasFormat(uris));
        const std::optional<ui::DiskRows> rows = ui::decodeDiskRows(mime.get());
        QVERIFY(rows);
        QCOMPARE(rows->diskId, std::string("FLD1"));
        QCOMPARE(rows->fileNumbers.size(), size_t(1));
        QCOMPARE(rows->folderNumbers.size(), size_t(1));
        QCOMPARE(mime->urls().size(), 2);

        // The scanned folder moved away: only the rows.
        fs::rename(source(), home_->path() / "moved");
        mime = window->fileDragData(ui::PanelMode::DiskFiles);
        QVERIFY(mime);
        // With the medium away, the drag still carries the rows but no URL list at all.
        QVERIFY(!mime->hasFormat(uris));
        QVERIFY(ui::decodeDiskRows(mime.get()));

        // From the tree: the folder shown.
        window->focusObject(ui::PanelMode::DiskTree);
        // From the tree, the drag carries the folder shown as one folder row.
        mime = window->fileDragData(ui::PanelMode::DiskTree);
        QVERIFY(mime);
        QCOMPARE(ui::decodeDiskRows(mime.get())->folderNumbers.size(), size_t(1));
        fs::rename(home_->path() / "moved", source());
        mime = window->fileDragData(ui::PanelMode::DiskTree);
        // With the folder back, the tree's drag gets its single URL, which is the scanned folder
        // itself.
        QCOMPARE(mime->urls().size(), 1);
        QCOMPARE(mime->urls()[0].toLocalFile().toStdString(), source().native());
    }

    // A drag from the results list carries the rows for the user's catalogue always,
    // and the files for other programs while the medium is at hand; so does the
    // catalogue list, without rows of its own.
    void resultsDragOutAsFilesWithTheMediumAtHand()
    {
        auto window = openDisk();
        QVERIFY(window);
        const QString uris = QStringLiteral("text/uri-list");
        const QString rows = QString::fromLatin1(ui::kFoundRowsMimeType);
        showResults(*window, {result("a.txt", ""), result("b.bin", "\\sub")}, false);
        ui::SearchResultsPage* page = window->searchResults();
        // b.bin is selected first, yet the URLs come in the list's row order, a.txt first.
        selectResultRows(*page, {"b.bin", "a.txt"});
        std::unique_ptr<QMimeData> mime = window->resultsDragData();
        QVERIFY(mime);
        QVERIFY(mime->hasFormat(rows));
        QCOMPARE(mime->urls().size(), 2);
        QCOMPARE(mime->urls()[0].toLocalFile().toStdString(), (source() / "a.txt").native());
        QCOMPARE(mime->urls()[1].toLocalFile().toStdString(), (source() / "sub" / "b.bin").native());

        // The icon styles drag the same selection.
        window->setViewStyle(ui::ViewStyle::Thumbnails);
        QVERIFY(page->activeListView()->isVisible());
        QCOMPARE(window->resultsDragData()->urls().size(), 2);

        fs::rename(source(), home_->path() / "moved");
        mime = window->resultsDragData();
        QVERIFY(mime);
        // The medium is away: the results rows are still offered, but the URL list is not.
        QVERIFY(!mime->hasFormat(uris));
        QVERIFY(mime->hasFormat(rows));
        fs::rename(home_->path() / "moved", source());
    }

    // A disc scanned from an image, no drive holding it: its files come out of the image
    // while the image is where it was and still holds that disc.
    void filesOfAnImageComeOutOfIt()
    {
        const fs::path disc = home_->path() / "disc";
        fs::create_directories(disc / "sub" / "deep");
        writeBytes(disc / "a.txt", "alpha");
        writeBytes(disc / "sub" / "b.bin", std::string(70000, '\x5a'));
        writeBytes(disc / "sub" / "deep" / "c.txt", "gamma");
        const fs::path iso = home_->path() / "images" / "disc.iso";
        fs::create_directories(iso.parent_path());
        // Makes an ISO image of the disc folder with the label IMAGED. The test is skipped when
        // xorriso is missing.
        QT_REQUIRE_TOOL(makeIsoImage(disc, iso, "IMAGED", true), "xorriso");
        const std::string id = scanImage(iso);
        QVERIFY(!id.empty());
        // A catalogue of today's layout, whose disk folders keep their own files.
        writeBytes(data() / "data.cfg", "[General]\r\nBaseVersion = 1.4\r\n");

        // Opened by hand, since the image's disc has the id the scan returned rather than FLD1.
        auto window = openWindow(home_->path(), data(), placement_);
        QVERIFY(window);
        window->fileActions()->setOpener(&opener_);
        window->fileActions()->setPrompts(&prompts_);
        QVERIFY(diskListPanel(*window)->selectDisk(id));
        QVERIFY(selectRows(*window, {"a.txt"}));
        action(*window, "Open_MenuIt")->trigger();
        // With no drive holding the disc, the file is extracted from the image into the temporary
        // folder and opened there.
        QCOMPARE(opener_.opened, std::vector<fs::path>{temporary() / "a.txt"});
        QCOMPARE(readBytes(temporary() / "a.txt"), std::string("alpha"));
        action(*window, "Explorer_MenuIt")->trigger();
        // "Проводник" shows the image file itself, the only place the file can be found.
        QCOMPARE(opener_.items, std::vector<fs::path>{iso});

        prompts_.folder = home_->path() / "copies";
        QVERIFY(selectRows(*window, {"sub", "a.txt"}));
        QSignalSpy done(window->fileActions(), &ui::FileActions::copyFinished);
        action(*window, "CopyTo_MenuIt")->trigger();
        QVERIFY(done.count() > 0 || done.wait(10000));
        QCOMPARE(prompts_.warnings, QStringList());
        QCOMPARE(prompts_.information, QStringList{QStringLiteral("Операция копирования завершена успешно!")});
        // The copy reads every file out of the image, and the copied tree equals the disc folder
        // it was made from.
        QCOMPARE(treeOf(home_->path() / "copies" / "sub"), treeOf(disc / "sub"));
        QCOMPARE(readBytes(home_->path() / "copies" / "a.txt"), std::string("alpha"));

        // Another disc's image in its place is never taken for it.
        writeBytes(disc / "a.txt", "another disc");
        // An image of another disc, labelled OTHER, takes the first image's place at the same
        // path.
        QT_REQUIRE_TOOL(makeIsoImage(disc, home_->path() / "other.iso", "OTHER", true), "xorriso");
        fs::rename(home_->path() / "other.iso", iso);
        QMenu* fileMenu = window->menuBar()->actions().value(0)->menu();
        QVERIFY(selectRows(*window, {"a.txt"}));
        emit fileMenu->aboutToShow();
        // The image no longer holds the scanned disc, so open and copy are disabled.
        QVERIFY(!action(*window, "Open_MenuIt")->isEnabled());
        QVERIFY(!action(*window, "CopyTo_MenuIt")->isEnabled());
        emit fileMenu->aboutToHide();
    }

    // Each row gives the record's path and name, whether its disc is in a drive, and whether open
    // and copy should be enabled. Members of ZIP, RAR and self-extracting archives can be opened
    // and copied. Members of CAB and ARJ archives cannot. The disc's root opens but does not copy.
    void commandsFollowTheMedium_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("inDrive");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("copy");
        QTest::newRow("file, disc in a drive") << "\\MUSIC"
                                               << "a.txt" << true << true << true;
        QTest::newRow("file, disc in no drive") << "\\MUSIC"
                                                << "a.txt" << false << false << false;
        QTest::newRow("the disc's root") << "\\"
                                         << "\\MUSIC" << true << true << false;
        QTest::newRow("ZIP member") << "\\MUSIC\\pack.zip|"
                                    << "a.txt" << true << true << true;
        QTest::newRow("RAR member") << "\\MUSIC\\pack.r01|"
                                    << "a.txt" << true << true << true;
        QTest::newRow("self-extracting member") << "\\MUSIC\\setup.exe|"
                                                << "a.txt" << true << true << true;
        QTest::newRow("CAB member") << "\\MUSIC\\data.cab|"
                                    << "a.txt" << true << false << false;
        QTest::newRow("ARJ member") << "\\MUSIC\\old.arj|\\x"
                                    << "a.txt" << true << false << false;
    }

    void commandsFollowTheMedium()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QFETCH(bool, inDrive);
        QFETCH(bool, open);
        QFETCH(bool, copy);
        // A catalogue of one disc, of disc kind, with the id the records use.
        store::DiskList disks;
        auto disc = std::make_unique<store::TCDInfo>();
        disc->DiskId = "1a2b3c4d";
        disc->Kind = store::kDiscKind;
        disks.disks.push_back(std::move(disc));
        // The lambda resolves a disk id to where its medium is. It gives the fixture folder only
        // for this disc and only in the "in drive" rows; otherwise it gives nullopt. No window is
        // given (nullptr), so only the command states are asked for.
        ui::FileActions actions({data(), temporary(), &disks,
                                 [&](const std::string& id) -> std::optional<fs::path> {
                                     if (inDrive && id == "1a2b3c4d")
                                         return source();
                                     return std::nullopt;
                                 }},
                                nullptr);
        ui::FileSelection selection;
        selection.objects.push_back({{"1a2b3c4d", name.toStdString(), path.toStdString(), 1, 0, -2, 3}, false});
        // The states come from the selection alone, with no file action run.
        const ui::FileCommands commands = actions.commands(selection);
        QCOMPARE(commands.open, open);
        QCOMPARE(commands.copy, copy);
        // Properties need only a disk found in the list, so they stay enabled in every row.
        QVERIFY(commands.properties);
        // Once the record's disk is not in the list, even properties are disabled.
        selection.objects.front().info.DiskId = "other";
        QVERIFY(!actions.commands(selection).properties);
    }
};

// QTEST_MAIN makes the application object and runs every private slot in order. init runs before
// each slot, and each "_data" slot feeds the rows of its namesake. The moc include that follows is
// needed because the test class with Q_OBJECT is declared in this file.
QTEST_MAIN(FileActionsTest)
#include "test_file_actions.moc"
