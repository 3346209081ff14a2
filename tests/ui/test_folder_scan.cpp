// Scanning a folder from the main window: the progress dialog's counters, the stop
// questions (discard, keep, declined), closing during a scan, the replace question, and
// the new disk stored and selected. The user's answers come from ScriptedPrompts.

#include "index/name_index.h"
#include "platform/fake_placement_store.h"
#include "scan/scan_session.h"
#include "store/disk_id.h"
#include "store/disk_list.h"
#include "support/disc_images.h"
#include "support/temp_dir.h"
#include "support/writer_lock.h"
#include "ui/disk_list_panel.h"
#include "ui/folder_scan.h"
#include "ui/main_window.h"
#include "ui/scan_progress_dialog.h"
#include "window_parts.h"

#include <QAction>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <thread>

using namespace verolith;
using namespace verolith::testsupport;

namespace {

struct ScriptedPrompts : ui::ScanPrompts {
    std::filesystem::path folder;
    std::filesystem::path image;
    // Defaults: the replace question is answered Yes, the stop question Yes, the keep question No
    // and the insert-disk question No, so a Break click with no setup stops the scan and discards
    // the result.
    bool replace = true;
    // The same answer serves both confirmStop and stopOnSystemError, so one setting decides the
    // user's stop and the stop after a system error.
    bool stop = true;
    bool keep = false;
    bool diskBack = false;
    // Counted only for the replace and stop questions, so a test can check that the question came
    // exactly once.
    int replaceAsked = 0;
    int stopAsked = 0;
    // Each completion message adds its elapsed-time text here; the size of the list is the number
    // of scans that ran to their end.
    QStringList completed;
    QStringList errors;
    // Runs while the completion message would be on the screen.
    std::function<void()> whileCompleted;

    // An empty folder stands for a cancelled folder dialog and yields nullopt;
    // cancelledFolderChoiceStartsNothing clears the field to reach that case.
    std::optional<std::filesystem::path> chooseFolder(const std::filesystem::path&) override
    {
        if (folder.empty())
            return std::nullopt;
        return folder;
    }
    // Same rule as chooseFolder: an empty image path means the choice was cancelled.
    std::optional<std::filesystem::path> chooseImage(const std::filesystem::path&) override
    {
        if (image.empty())
            return std::nullopt;
        return image;
    }
    // The comma operator counts the question first and then returns the preset answer.
    bool confirmReplace() override { return ++replaceAsked, replace; }
    bool confirmStop() override { return ++stopAsked, stop; }
    // Not counted, unlike the stop question, so tests check its effect through the disks stored.
    bool keepResults() override { return keep; }
    bool insertDiskReady(const scan::InsertDiskQuestion&) override { return diskBack; }
    bool stopOnSystemError() override { return stop; }
    // The hook runs after the elapsed text is recorded, so it sees the window as it is while the
    // message would be open.
    void showCompleted(const QString& elapsed) override
    {
        completed << elapsed;
        if (whileCompleted)
            whileCompleted();
    }
    void showError(const QString& message) override { errors << message; }
};

// Four files in three folders.
void writeFixtureFolder(const std::filesystem::path& root)
{
    // The three folders are the root, sub and sub/deeper; b.bin holds 1000 bytes so one file
    // differs in size from the short text files.
    std::filesystem::create_directories(root / "sub" / "deeper");
    writeBytes(root / "a.txt", "alpha");
    writeBytes(root / "b.bin", std::string(1000, 'b'));
    writeBytes(root / "sub" / "c.txt", "gamma");
    writeBytes(root / "sub" / "deeper" / "d.txt", "delta");
}

QString labelText(const QWidget& dialog, const char* name)
{
    const auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<none>");
}

} // namespace

// Qt Test runs init before every slot, so each test gets a fresh temporary home, fixture folder
// and prompts; windows are local to each slot, while prompts_ lives as long as the test object.
class FolderScanTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDir> home_;
    std::filesystem::path fixture_;
    platform::FakePlacementStore placement_;
    ScriptedPrompts prompts_;

    // The data folder is home/data. The prompts are installed only when a window was opened, so
    // callers check the result before using it.
    std::unique_ptr<ui::MainWindow> openWindow()
    {
        auto window = testsupport::openWindow(home_->path(), home_->path() / "data", placement_);
        if (window)
            window->folderScan()->setPrompts(&prompts_);
        return window;
    }

    // QTRY polls for up to 10000 ms and processes events meanwhile, which lets queued completion
    // calls reach the window.
    static void waitForScanEnd(ui::MainWindow& window)
    {
        QTRY_VERIFY_WITH_TIMEOUT(!window.folderScan()->running(), 10000);
    }

    // A disk's folder is "CD" followed by its id under the data folder, so "FLD1" maps to
    // data/CDFLD1.
    std::filesystem::path diskFolder(const char* id) const { return home_->path() / "data" / (std::string("CD") + id); }

private slots:
    // The tmp folder is used later as an image path that holds no disc. The fixture's folder name
    // is in Cyrillic, so the scan is run on a non-ASCII path.
    void init()
    {
        home_ = std::make_unique<TempDir>();
        std::filesystem::create_directories(home_->path() / "tmp");
        fixture_ = home_->path() / "Фото";
        writeFixtureFolder(fixture_);
        // Assigning a fresh object clears the counters, messages and hook left by the previous
        // slot before the folder answer is set.
        prompts_ = ScriptedPrompts{};
        prompts_.folder = fixture_;
    }

    // Drives a ScanSession without the main window, to check the dialog's labels against the
    // session's own counters before and after the walk.
    void dialogCountersFollowTheWalk()
    {
        store::DiskList list;
        scan::ScanRequest request;
        request.root = fixture_;
        request.programFolder = home_->path();
        request.dataFolder = home_->path() / "data";
        request.settings = store::getDefaultSetting(home_->path());
        // Any stop question the session asks is answered GoOn, so the walk runs to its end.
        scan::FixedAnswers answers(scan::StopAnswer::GoOn);
        std::filesystem::create_directories(request.dataFolder);
        // The data folder must exist before the writer lock is taken on it; the lock is handed to
        // the session.
        const store::CatalogueLock lock = testsupport::writerLock(request.dataFolder);
        scan::ScanSession session(lock, list, request, {&answers, {}, {}, {}, nullptr, {}});
        // ready is checked before start so a session that failed to set up doesn't run.
        QVERIFY(session.ready());

        ui::ScanProgressDialog dialog;
        // The caption shows the path given here, not request.root, which is why the expected text
        // uses /data/Фото.
        dialog.attach(&session, QStringLiteral("/data/Фото"), request.settings);
        QCOMPARE(labelText(dialog, "DiscName_Lbl"), QStringLiteral("Папка с файлами: /data/Фото"));
        QCOMPARE(labelText(dialog, "ProceedFile_Lbl"), QStringLiteral("Файлов: 1"));
        QCOMPARE(labelText(dialog, "ProceedFold_Lbl"), QStringLiteral("Папок: 0"));
        QCOMPARE(labelText(dialog, "ScanTime_Lbl").left(7), QStringLiteral("Время: "));

        // The start counters above are read before the walk: the file label shows 1 and the folder
        // label 0.
        session.start();
        QTRY_VERIFY(session.finished());
        // The labels are updated from the session when the dialog is refreshed, so refresh comes
        // after the walk has finished.
        dialog.refresh();
        const auto& info = session.info();
        QCOMPARE(info.FolderCount.load(), 3);
        QCOMPARE(labelText(dialog, "ProceedFile_Lbl"), QStringLiteral("Файлов: %1").arg(info.FileCounter.load()));
        // One number for each of the three folder lines and the four files, and the next.
        QCOMPARE(info.FileCounter.load(), 8);
        QCOMPARE(labelText(dialog, "ProceedFold_Lbl"), QStringLiteral("Папок: 3"));
        QCOMPARE(labelText(dialog, "ProceedDescr_Lbl"), QStringLiteral("Описаний: %1").arg(info.DescrCount.load()));
        QCOMPARE(labelText(dialog, "ProceedArh_Lbl"), QStringLiteral("В архивах: 0"));
        QVERIFY(labelText(dialog, "ScannedDir_Lbl").startsWith(QStringLiteral("Каталог: ")));
        dialog.detach();
    }

    // Fills every counter label with a seven-digit-wide text, then checks that each label is wide
    // enough for its text and that labels on the same row keep more than 6 pixels between them.
    void countersKeepApartAtSevenDigits()
    {
        ui::ScanProgressDialog dialog;
        dialog.show();
        const char* names[] = {"ProceedFold_Lbl", "ProceedFile_Lbl", "ScanTime_Lbl", "ProceedArh_Lbl",
                               "ProceedDescr_Lbl"};
        const QString texts[] = {"Папок: 1234567", "Файлов: 3012620", "Время: 125:05", "В архивах: 1234567",
                                 "Описаний: 1234567"};
        std::vector<QLabel*> labels;
        for (size_t k = 0; k < std::size(names); ++k) {
            labels.push_back(dialog.findChild<QLabel*>(QString::fromLatin1(names[k])));
            QVERIFY(labels.back());
            labels.back()->setText(texts[k]);
        }
        // Forces the layout to set geometries now, before the positions are compared.
        dialog.layout()->activate();
        for (QLabel* a : labels) {
            QVERIFY(a->width() >= a->fontMetrics().horizontalAdvance(a->text()));
            // Only pairs on the same row with a to the left of b are compared, so each
            // neighbouring pair is checked once in that order.
            for (QLabel* b : labels)
                if (a != b && a->y() == b->y() && a->x() < b->x())
                    QVERIFY2(a->geometry().right() + 6 < b->x(), qPrintable(a->text() + " / " + b->text()));
        }
    }

    // Both captions keep the end of a long path and drop its start, each within the given pixel
    // width.
    void longPathsKeepTheirEnd()
    {
        const QFontMetrics metrics(QFont{});
        const QString shortPath = QStringLiteral("/data");
        QCOMPARE(ui::folderCaption(shortPath, metrics, 249), QStringLiteral("Папка с файлами: /data"));
        QCOMPARE(ui::currentFolderCaption(shortPath, metrics, 300), QStringLiteral("Каталог: /data"));

        const QString longPath = QStringLiteral("/home/user/очень/длинный/путь/к/папке/с/фотографиями/2004/лето");
        const QString folder = ui::folderCaption(longPath, metrics, 249);
        QVERIFY(folder.startsWith(QStringLiteral("Папка с файлами: ../")));
        QVERIFY(folder.endsWith(QStringLiteral("/2004/лето")));
        // folderCaption may fill the width exactly, while currentFolderCaption below must stay
        // strictly under it.
        QVERIFY(metrics.horizontalAdvance(folder) <= 249);
        // The longest end that fits: one more character would not.
        const QString tail = folder.mid(QStringLiteral("Папка с файлами: ../").size());
        // One more character taken from the end of the path: if the kept tail has 10 characters,
        // longer has 11, and with the prefix it must exceed 249 pixels.
        const QString longer = longPath.right(tail.size() + 1);
        QVERIFY(metrics.horizontalAdvance(QStringLiteral("Папка с файлами: ../") + longer) > 249);

        const QString current = ui::currentFolderCaption(longPath, metrics, 200);
        // The current-folder caption marks the cut with "/.." after its prefix, unlike the "../"
        // of the folder caption.
        QVERIFY(current.startsWith(QStringLiteral("Каталог: /..")));
        QVERIFY(current.endsWith(QStringLiteral("лето")));
        QVERIFY(metrics.horizontalAdvance(current) < 200);
    }

    // Each step moves the strip by 5. After 24 steps the position is 120, the 25th step wraps it
    // to 0 and the 26th gives 5.
    void movingStripWraps()
    {
        ui::MovingStrip strip(nullptr);
        QList<int> positions;
        for (int i = 0; i < 26; ++i) {
            strip.step();
            positions << strip.position();
        }
        QCOMPARE(positions.at(23), 120); // 100 + 4 blocks of 5
        QCOMPARE(positions.at(24), 0);
        QCOMPARE(positions.at(25), 5);
    }

    void completedScanIsStoredAndSelected()
    {
        auto window = openWindow();
        QVERIFY(window);
        // The disk list shows the new disk behind the completion message.
        int rowsBehindMessage = -1;
        // Records the panel's row count from inside the completion message, to show the disk is
        // listed before the message appears.
        prompts_.whileCompleted = [&] { rowsBehindMessage = diskListPanel(*window)->rowCount(); };
        action(*window, "Update_TBtn")->trigger();
        QVERIFY(window->folderScan()->running());
        // The scan button stays disabled for the whole scan and is enabled again once it ends.
        QVERIFY(!action(*window, "Update_TBtn")->isEnabled());
        // A switch of the dialog changes the window's settings at once.
        const bool archives = window->settings().isOn(store::kScanArchive);
        window->folderScan()->progressDialog()->findChild<QToolButton*>("ScanArhive_Sbtn")->click();
        QCOMPARE(window->settings().isOn(store::kScanArchive), !archives);
        waitForScanEnd(*window);

        QCOMPARE(prompts_.completed.size(), 1);
        QCOMPARE(rowsBehindMessage, 1);
        QVERIFY(prompts_.errors.isEmpty());
        QVERIFY(action(*window, "Update_TBtn")->isEnabled());
        // After a scan that ran to its end, the progress dialog is hidden.
        QVERIFY(!window->folderScan()->progressDialog()->isVisible());
        QCOMPARE(window->diskList().disks.size(), size_t(1));
        QVERIFY(window->loadedDisk());
        // The first folder scan in an empty catalogue gets the id FLD1.
        QCOMPARE(window->loadedDisk()->DiskId, std::string("FLD1"));
        QCOMPARE(diskListPanel(*window)->selectedDiskId(), std::string("FLD1"));
        QCOMPARE(statusPanel(*window, 0)->text(), QStringLiteral("Дисков: 1"));
        // Status panel 0 counts the disks, and panel 3 is empty once the scan is over.
        QVERIFY(statusPanel(*window, 3)->text().isEmpty());
        QVERIFY(std::filesystem::exists(diskFolder("FLD1") / "Files.Lst"));
        store::DiskList stored;
        // Reading the list back from the data folder shows the disk was written to storage, not
        // only added to the window's list.
        QCOMPARE(store::readDiskList(home_->path() / "data", stored).status, store::LoadStatus::Loaded);
        QCOMPARE(stored.disks.size(), size_t(1));
        // The name index takes the disk in on a thread of its own; the window's next
        // change waits for it.
        QVERIFY(window->writeAccess().acquire());
        QVERIFY(!window->writeAccess().rebuildingNameIndex());
        auto names = index::NameIndex::open(home_->path() / "data");
        auto listing = index::listingOf(home_->path() / "data", "FLD1");
        index::SectionRead read;
        // readFilters succeeds for the listing's identity only once the index holds FLD1.
        QVERIFY(names && listing && names->readFilters("FLD1", listing->identity, read));

        // The same folder again: the replace question, and No changes nothing.
        window->diskList().disks.front()->Name = "renamed";
        prompts_.replace = false;
        action(*window, "Update_TBtn")->trigger();
        QCOMPARE(prompts_.replaceAsked, 1);
        // Answering No leaves no scan running and the stored listing in place.
        QVERIFY(!window->folderScan()->running());
        QVERIFY(std::filesystem::exists(diskFolder("FLD1") / "Files.Lst"));

        // Yes rescans into the same id and keeps the disk's name.
        prompts_.replace = true;
        action(*window, "Update_TBtn")->trigger();
        waitForScanEnd(*window);
        // Yes replaces the disk in place: there is still one disk with the same id.
        QCOMPARE(window->diskList().disks.size(), size_t(1));
        QCOMPARE(window->diskList().disks.front()->DiskId, std::string("FLD1"));
        QCOMPARE(window->diskList().disks.front()->Name, std::string("renamed"));
        QCOMPARE(window->loadedDisk()->DiskId, std::string("FLD1"));
    }

    // Rows: stopping and discarding leaves no disk, stopping and keeping stores one, and declining
    // the stop lets the scan finish and store one.
    void stopQuestionDecides_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::addColumn<bool>("keep");
        QTest::addColumn<int>("disks");
        QTest::newRow("stop, discard") << true << false << 0;
        QTest::newRow("stop, keep") << true << true << 1;
        QTest::newRow("go on") << false << false << 1;
    }

    void stopQuestionDecides()
    {
        QFETCH(bool, stop);
        QFETCH(bool, keep);
        QFETCH(int, disks);
        auto window = openWindow();
        QVERIFY(window);
        prompts_.stop = stop;
        prompts_.keep = keep;
        action(*window, "Update_TBtn")->trigger();
        auto* dialog = window->folderScan()->progressDialog();
        QVERIFY(dialog->isVisible());
        // Break asks the stop question. The dialog hides only when the answer is Yes, which the
        // next comparison checks.
        dialog->findChild<QPushButton*>("Break_Btn")->click();
        QCOMPARE(prompts_.stopAsked, 1);
        QCOMPARE(dialog->isVisible(), !stop);
        waitForScanEnd(*window);

        QCOMPARE(window->diskList().disks.size(), size_t(disks));
        // The disk folder exists exactly when a disk was kept.
        QCOMPARE(std::filesystem::exists(diskFolder("FLD1")), disks == 1);
        store::DiskList stored;
        QCOMPARE(store::readDiskList(home_->path() / "data", stored).status, store::LoadStatus::Loaded);
        QCOMPARE(stored.disks.size(), size_t(disks));
        // The completion message only after a scan that ran to its end.
        QCOMPARE(prompts_.completed.size(), stop ? 0 : 1);
        QCOMPARE(diskListPanel(*window)->rowCount(), disks);
        QVERIFY(action(*window, "Update_TBtn")->isEnabled());
    }

    // With the default answers, Break stops the rescan and discards it. The earlier disk, its row
    // and its listing must survive byte for byte.
    void discardingARescanKeepsTheDisk()
    {
        auto window = openWindow();
        QVERIFY(window);
        action(*window, "Update_TBtn")->trigger();
        waitForScanEnd(*window);
        QVERIFY(window->loadedDisk());
        const std::string listing = testsupport::readBytes(diskFolder("FLD1") / "Files.Lst");
        // The replace question is answered Yes by default, so the rescan starts.
        action(*window, "Update_TBtn")->trigger();
        window->folderScan()->progressDialog()->findChild<QPushButton*>("Break_Btn")->click();
        waitForScanEnd(*window);
        QCOMPARE(window->diskList().disks.size(), size_t(1));
        QVERIFY(window->loadedDisk());
        QCOMPARE(diskListPanel(*window)->rowCount(), 1);
        QCOMPARE(testsupport::readBytes(diskFolder("FLD1") / "Files.Lst"), listing);
    }

    void closingDuringAScanAsks()
    {
        auto window = openWindow();
        QVERIFY(window);
        action(*window, "Update_TBtn")->trigger();
        prompts_.stop = false;
        // Declining the stop refuses the close, and the window stays open with the scan running.
        QVERIFY(!window->close());
        QCOMPARE(prompts_.stopAsked, 1);
        // The end of the walk arrives as a queued call, so the scan still counts as running.
        QVERIFY(window->folderScan()->running());
        QVERIFY(window->isVisible());

        // Stop with discard: the close is accepted, the scan is no longer running right after
        // close returns, and neither a disk nor its folder is left.
        prompts_.stop = true;
        prompts_.keep = false;
        QVERIFY(window->close());
        QVERIFY(!window->folderScan()->running());
        QVERIFY(window->diskList().disks.empty());
        QVERIFY(!std::filesystem::exists(diskFolder("FLD1")));
    }

    // The end of the walk is stored only once no other window is in front, then at once.
    void aResultWaitsForTheWindowInFront()
    {
        auto window = openWindow();
        QVERIFY(window);
        action(*window, "Update_TBtn")->trigger();
        // An application-modal dialog parented to the window stands for any window in front of it.
        QDialog inFront(window.get());
        inFront.setWindowModality(Qt::ApplicationModal);
        inFront.show();
        QTest::qWait(500); // ample for a walk of four files
        QVERIFY(window->folderScan()->running());
        // Even after the walk has had time to finish, nothing is stored and no completion message
        // appears while the dialog is shown.
        QVERIFY(window->diskList().disks.empty());
        QVERIFY(prompts_.completed.isEmpty());

        // Hiding the dialog lets the held result be stored, and the wait below sees the scan end.
        inFront.hide();
        waitForScanEnd(*window);
        QCOMPARE(window->diskList().disks.size(), size_t(1));
        QCOMPARE(prompts_.completed.size(), 1);
    }

    void imageScanIsStoredAsTheDiscItHolds()
    {
        const auto image = home_->path() / "photos.iso";
        // The image is built from the same fixture folder; without the tool the test is skipped,
        // not failed.
        if (!testsupport::makeIsoImage(fixture_, image, "PHOTOS", true))
            QSKIP("xorriso is not installed");
        auto window = openWindow();
        QVERIFY(window);
        // An image that holds no disc is refused with a word, and nothing starts.
        prompts_.image = home_->path() / "tmp";
        action(*window, "ScanImage_MMenuIt")->trigger();
        QVERIFY(!window->folderScan()->running());
        // Exactly one error message is shown for the refused image.
        QCOMPARE(prompts_.errors.size(), 1);

        prompts_.image = image;
        action(*window, "ScanImage_MMenuIt")->trigger();
        QVERIFY(window->folderScan()->running());
        // Like the scan button, the image menu item is disabled during the scan and enabled again
        // afterwards.
        QVERIFY(!action(*window, "ScanImage_MMenuIt")->isEnabled());
        waitForScanEnd(*window);
        QCOMPARE(prompts_.completed.size(), 1);
        QVERIFY(action(*window, "ScanImage_MMenuIt")->isEnabled());
        // The expected id is derived with diskIdFromSerial from the serial read back from the
        // image bytes, so the disk takes its id from the image and not the FLD numbering.
        const std::string id = store::diskIdFromSerial(testsupport::expectedIsoSerial(readBytes(image)));
        QVERIFY(window->loadedDisk());
        QCOMPARE(window->loadedDisk()->DiskId, id);
        QCOMPARE(window->loadedDisk()->Kind, std::int32_t(1));
        QCOMPARE(window->loadedDisk()->VolLabel, std::string("PHOTOS"));
        // The listing goes into the folder named after that id.
        QVERIFY(std::filesystem::exists(diskFolder(id.c_str()) / "Files.Lst"));
    }

    void cancelledFolderChoiceStartsNothing()
    {
        auto window = openWindow();
        QVERIFY(window);
        prompts_.folder.clear();
        action(*window, "Update_TBtn")->trigger();
        // A cancelled choice starts no scan and creates no disk folder.
        QVERIFY(!window->folderScan()->running());
        QVERIFY(!std::filesystem::exists(diskFolder("FLD1")));
    }

    // A system error asks the stop question and, on Yes, the keep question. The insert-disk
    // question gives GoOn when the disk is back and StopKeep when it is cancelled, even though
    // keep is No in both of those rows.
    void workerQuestionsAreAnsweredOnTheWindowThread_data()
    {
        QTest::addColumn<bool>("insertDisk");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("keep");
        QTest::addColumn<int>("answer");
        QTest::newRow("error, go on") << false << false << false << int(scan::StopAnswer::GoOn);
        QTest::newRow("error, stop, keep") << false << true << true << int(scan::StopAnswer::StopKeep);
        QTest::newRow("error, stop, discard") << false << true << false << int(scan::StopAnswer::StopDiscard);
        QTest::newRow("disk back") << true << true << false << int(scan::StopAnswer::GoOn);
        QTest::newRow("insert cancelled") << true << false << false << int(scan::StopAnswer::StopKeep);
    }

    void workerQuestionsAreAnsweredOnTheWindowThread()
    {
        QFETCH(bool, insertDisk);
        QFETCH(bool, yes);
        QFETCH(bool, keep);
        QFETCH(int, answer);
        // One yes column feeds both the stop answer and the disk-back answer, since each row asks
        // only one of the two questions.
        prompts_.stop = yes;
        prompts_.diskBack = yes;
        prompts_.keep = keep;
        QObject context;
        // The questions are tied to a QObject that lives on this thread, which is where they are
        // answered while the worker thread asks.
        ui::WorkerScanQuestions questions(prompts_, &context);
        // -1 marks that no answer has come back yet; the StopAnswer values compared below are used
        // as ints.
        std::atomic<int> result{-1};
        std::thread worker([&] {
            result = int(insertDisk ? questions.askInsertDisk({"label", "1234-5678"}) : questions.askSystemError(5));
        });
        // The polling loop processes events on this thread, so the worker's question can be
        // answered here while the worker waits.
        QTRY_VERIFY(result.load() != -1);
        // The thread is joined before the result is compared and before its captured locals go out
        // of scope.
        worker.join();
        QCOMPARE(result.load(), answer);
    }
};

// QTEST_MAIN creates the application and runs every private slot, calling init before each one.
// The moc include is needed because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(FolderScanTest)
#include "test_folder_scan.moc"
