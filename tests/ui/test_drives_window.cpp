// The optical drives in the main window, with fake drives: the tray buttons and their
// drop-down menus, the watcher's status text, the new-disc question (once per
// insertion, never for a catalogued disc), the drive choice, and a disc scan whose
// drive is mounted at a plain folder holding the image's tree.

#include "platform/fake_drives.h"
#include "platform/fake_placement_store.h"
#include "platform/serialized_drives.h"
#include "qt_missing_tool.h"
#include "scan/scan_session.h"
#include "scan/scan_setup.h"
#include "store/disk_id.h"
#include "store/disk_info.h"
#include "support/disc_images.h"
#include "support/temp_dir.h"
#include "support/writer_lock.h"
#include "ui/drive_prompts.h"
#include "ui/drive_watcher.h"
#include "ui/folder_scan.h"
#include "ui/scan_progress_dialog.h"
#include "window_parts.h"

#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace verolith;
using namespace verolith::testsupport;

namespace {

// Takes the place of the window's drive questions. It records the text of each new-disc question,
// counts chooser calls and unknown-disc questions, collects error messages, and answers from the
// scan, row and scanUnknown fields.
struct ScriptedDrivePrompts : ui::DrivePrompts {
    QStringList asked;
    bool scan = false;
    int choices = 0;
    // What the drive chooser returns: the chosen row, or nullopt for a cancelled chooser.
    std::optional<size_t> row = 0;
    bool scanNewDisc(const QString& discs) override
    {
        asked << discs;
        return scan;
    }
    int unknownAsked = 0;
    bool scanUnknown = false;
    // The comma operator counts the question first and then returns the scripted answer.
    bool scanUnknownDisc() override { return ++unknownAsked, scanUnknown; }
    std::optional<size_t> chooseDisc(const ui::DriveStates&, const std::function<bool(const std::string&)>&) override
    {
        ++choices;
        return row;
    }
    void showError(const QString& message) override { errors << message; }
    QStringList errors;
};

// Takes the place of the scan's questions. Only the disc-replace question and the completion
// messages are scripted; the folder choice is always nullopt and the other confirmations always
// answer no.
struct ScriptedScanPrompts : ui::ScanPrompts {
    int replaceAsked = 0;
    bool replace = true;
    bool eject = false;
    QStringList completed;
    std::optional<std::filesystem::path> chooseFolder(const std::filesystem::path&) override { return std::nullopt; }
    bool confirmReplace() override { return false; }
    // Counts the question, then answers with replace.
    bool confirmReplaceDisc() override { return ++replaceAsked, replace; }
    bool confirmStop() override { return false; }
    bool keepResults() override { return false; }
    bool insertDiskReady(const scan::InsertDiskQuestion&) override { return false; }
    bool stopOnSystemError() override { return false; }
    void showCompleted(const QString& elapsed) override { completed << elapsed; }
    bool showDiscCompleted(const QString& elapsed, bool) override
    {
        completed << elapsed;
        return eject;
    }
    void showError(const QString& message) override { qWarning("scan error: %s", qPrintable(message)); }
};

} // namespace

class DrivesWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDir> home_;
    // A fake placement store shared by every window a test opens.
    platform::FakePlacementStore placement_;
    // The fake drive states. The watcher reads them off the window's thread, so after the window
    // opens the tests change them only through drives_->locked (see change).
    platform::FakeDrives fake_;
    // Made afresh by each openWindow, wrapped around the same fake_.
    std::unique_ptr<platform::SerializedDrives> drives_;
    ScriptedDrivePrompts drivePrompts_;
    ScriptedScanPrompts scanPrompts_;

    // This folder is both the tree burned into the image and the mount point the fake drive
    // reports for it.
    std::filesystem::path tree() const { return home_->path() / "disc"; }
    std::filesystem::path image(const char* name) const { return home_->path() / name; }

    // The disc's tree, and its image as xorriso makes it; false without xorriso.
    bool makeDisc(const char* imageName, const char* label)
    {
        std::filesystem::create_directories(tree() / "Music");
        writeBytes(tree() / "readme.txt", "about the disc");
        writeBytes(tree() / "Music" / "song.mp3", std::string(3000, 's'));
        return makeIsoImage(tree(), image(imageName), label, true);
    }
    std::string serialId(const char* imageName) const
    {
        // Computes the serial that the image's volume should carry, from the image bytes, and
        // turns it into the catalogue disk id used to find the scanned disc.
        return store::diskIdFromSerial(expectedIsoSerial(readBytes(image(imageName))));
    }

    std::unique_ptr<ui::MainWindow> openWindow()
    {
        // The window gets a SerializedDrives over fake_, so its watcher thread and the test share
        // one lock.
        drives_ = std::make_unique<platform::SerializedDrives>(fake_);
        auto window = testsupport::openWindow(home_->path(), home_->path() / "data", placement_, drives_.get());
        if (window) {
            // The scripted prompts take the place of the window's dialogs, so the tests never wait
            // on a modal question.
            window->setDrivePrompts(&drivePrompts_);
            window->folderScan()->setPrompts(&scanPrompts_);
        }
        return window;
    }

    // One reading of the drives, in.
    static bool poll(ui::MainWindow& window)
    {
        // The spy exists before pollNow. A polled signal emitted during pollNow itself is counted
        // at once; otherwise the wait allows up to 5 s.
        QSignalSpy spy(window.driveWatcher(), &ui::DriveWatcher::polled);
        window.driveWatcher()->pollNow();
        return spy.count() > 0 || spy.wait(5000);
    }

    // Runs a disc command and waits while the disc is read (and mounted) off the
    // window's thread; true when a scan started then.
    template <typename Command>
    static bool scanStartedBy(ui::MainWindow& window, Command command)
    {
        // The first runningChanged carrying true marks a scan that started.
        QSignalSpy started(window.folderScan(), &ui::FolderScan::runningChanged);
        command();
        // preparingDisc stays true while the disc is read and mounted off the window's thread.
        // After 10 s the helper gives up and returns false.
        if (!QTest::qWaitFor([&] { return !window.preparingDisc(); }, 10000))
            return false;
        return !started.isEmpty() && started.first().first().toBool();
    }

    template <typename Change>
    void change(Change c)
    {
        drives_->locked([&] {
            c();
            return 0;
        });
    }

private slots:
    // Each test starts with a fresh home holding a tmp folder, no fake drives, and prompt counters
    // back at zero.
    void init()
    {
        home_ = std::make_unique<TempDir>();
        std::filesystem::create_directories(home_->path() / "tmp");
        fake_ = platform::FakeDrives{};
        drivePrompts_ = ScriptedDrivePrompts{};
        scanPrompts_ = ScriptedScanPrompts{};
    }

    // Half the volume's size walked: 50 % in the caption, the bar half full.
    void theDiscDialogShowsTheShareOfTheVolume()
    {
        // The walk covers 4000 bytes on a volume declared at 8000 bytes (the third field below),
        // so the share is 4000 / 8000 = 50 %.
        std::filesystem::create_directories(tree());
        writeBytes(tree() / "half.bin", std::string(4000, 'h'));
        const std::filesystem::path data = home_->path() / "data";
        std::filesystem::create_directories(data);
        scan::ScanRequest request = scan::discScanRequest(tree(), {"MUSIC", 0x1a2b3c4d, 8000}, {home_->path(), data},
                                                          store::getDefaultSetting(home_->path()));
        scan::FixedAnswers answers(scan::StopAnswer::GoOn);
        store::DiskList list;
        // ScanSession needs the catalogue's writer lock; it is held for the length of this test.
        const store::CatalogueLock lock = writerLock(data);
        // FixedAnswers set to GoOn makes the session carry on without asking.
        scan::ScanSession session(lock, list, request, {&answers, {}, {}, {}, nullptr, {}});
        QVERIFY(session.ready());
        ui::ScanProgressDialog dialog;
        dialog.attachDisc(&session, request.settings);
        dialog.show();
        // The serial 0x1a2b3c4d is shown as two groups of four hex digits: 1a2b-3c4d.
        QCOMPARE(dialog.findChild<QLabel*>("Sn_Lbl")->text(), QStringLiteral("Сер.№: 1a2b-3c4d"));
        session.start();
        QTRY_VERIFY(session.finished());
        dialog.refresh();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Сканирование диска - 50%"));
        auto* bar = dialog.findChild<QProgressBar*>("Scan_ProgrBar");
        QVERIFY(bar->isVisible());
        // At 50 % the bar stands at half its maximum.
        QCOMPARE(bar->value(), bar->maximum() / 2);
        QCOMPARE(ui::scannedPercent(session.info()), 50);
        // Once detached, the dialog's title drops the percentage.
        dialog.detach();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Сканирование диска"));
    }

    void withoutDrivesTheTrayIsDisabled()
    {
        auto window = openWindow();
        QVERIFY(window);
        // Nothing to watch: no reading is ever made.
        QSignalSpy polled(window->driveWatcher(), &ui::DriveWatcher::polled);
        window->driveWatcher()->pollNow();
        // Without drives, pollNow yields no polled signal within 200 ms.
        QVERIFY(!polled.wait(200));
        QCOMPARE(statusPanel(*window, 1)->text(), QStringLiteral("Нет диска"));
        QVERIFY(!part<QToolButton>(*window, "Eject_TBtn")->isEnabled());
        QVERIFY(!part<QToolButton>(*window, "Inject_TBtn")->isEnabled());
        QVERIFY(!action(*window, "Scan_TBtn")->isEnabled());
        // With no drive there is no drop-down menu on the eject button.
        QVERIFY(!part<QToolButton>(*window, "Eject_TBtn")->menu());
        // The command does nothing without a drive: no dialog, no scan.
        window->scanDisc();
        QCOMPARE(drivePrompts_.choices, 0);
        QVERIFY(!window->folderScan()->running());
    }

    void twoDrivesWithADiscInTheSecond()
    {
        QT_REQUIRE_TOOL(makeDisc("music.iso", "MUSIC"), "xorriso");
        // sr0 is empty. sr1 holds the image, mounted at tree(), with a size of 650 << 20 =
        // 681574400 bytes.
        fake_.fakes.push_back({{"/dev/sr0", "ACME"}, std::nullopt, std::nullopt, {}});
        fake_.fakes.push_back({{"/dev/sr1", "ACME"}, image("music.iso"), tree(), {650 << 20, 0}});
        auto window = openWindow();
        QVERIFY(window);
        QVERIFY(poll(*window));
        const QString mount = QString::fromStdString(tree().native());
        // The status text is the mount path, the device in parentheses, a colon, the label and a
        // trailing space.
        QCOMPARE(statusPanel(*window, 1)->text(), mount + QStringLiteral(" (/dev/sr1): MUSIC "));
        QVERIFY(action(*window, "Scan_TBtn")->isEnabled());

        for (const char* name : {"Eject_TBtn", "Inject_TBtn"}) {
            auto* button = part<QToolButton>(*window, name);
            QVERIFY(button->isEnabled());
            QVERIFY(button->menu());
            // MenuButtonPopup splits each button into its own action and an arrow that opens the
            // per-drive menu.
            QCOMPARE(button->popupMode(), QToolButton::MenuButtonPopup);
            const auto items = button->menu()->actions();
            QCOMPARE(items.size(), 2);
            QCOMPARE(items[0]->text(), QStringLiteral("/dev/sr0"));
            QCOMPARE(items[1]->text(), mount + QStringLiteral(" (/dev/sr1)"));
        }
        // A drop-down item acts on its drive, the button itself on the first.
        part<QMenu>(*window, "CDOpen_Popup")->actions()[1]->trigger();
        part<QMenu>(*window, "CDClose_Popup")->actions()[0]->trigger();
        action(*window, "Eject_MMenuIt")->trigger();
        QVERIFY(poll(*window)); // the door commands run on the watcher's thread before it
        // doorCommands are written on the watcher's thread, so they are copied out under the lock.
        const auto doors = drives_->locked([&] { return fake_.doorCommands; });
        QCOMPARE(doors.size(), size_t(3));
        QCOMPARE(doors[0], std::make_pair(std::filesystem::path("/dev/sr1"), true));
        QCOMPARE(doors[1], std::make_pair(std::filesystem::path("/dev/sr0"), false));
        QCOMPARE(doors[2], std::make_pair(std::filesystem::path("/dev/sr0"), true));
        // The open tray took the disc out of sight.
        QCOMPARE(statusPanel(*window, 1)->text(), QStringLiteral("Нет диска"));
        QVERIFY(!action(*window, "Scan_TBtn")->isEnabled());
    }

    void aNewDiscIsOfferedOncePerInsertion()
    {
        QT_REQUIRE_TOOL(makeDisc("music.iso", "MUSIC"), "xorriso");
        // One drive with the disc in it and mounted; the new-disc setting is left at its default.
        fake_.fakes.push_back({{"/dev/sr0", ""}, image("music.iso"), tree(), {650 << 20, 0}});
        auto window = openWindow();
        QVERIFY(window);
        QVERIFY(poll(*window));
        QCOMPARE(drivePrompts_.asked.size(), 1);
        const QString id = QString::fromStdString(store::formatSerialDiskId(serialId("music.iso")));
        // The question text is a CRLF, then the mount path with the device, then ":MUSIC", then "
        // сер.№" and the formatted serial id.
        QCOMPARE(drivePrompts_.asked[0], QStringLiteral("\r\n") + QString::fromStdString(tree().native())
                                             + QStringLiteral(" (/dev/sr0):MUSIC сер.№") + id);
        QVERIFY(poll(*window));
        QVERIFY(poll(*window));
        // Two more readings of the same disc ask nothing more, and the watcher stays active.
        QCOMPARE(drivePrompts_.asked.size(), 1);
        QVERIFY(window->driveWatcher()->active());

        // Out and in again: a new insertion.
        change([&] { fake_.fakes[0].trayOpen = true; });
        QVERIFY(poll(*window));
        change([&] { fake_.fakes[0].trayOpen = false; });
        QVERIFY(poll(*window));
        QCOMPARE(drivePrompts_.asked.size(), 2);
    }

    void withTheSettingOffNoDiscIsOffered()
    {
        QT_REQUIRE_TOOL(makeDisc("music.iso", "MUSIC"), "xorriso");
        // A settings file whose [Scaning] section turns ScanUnknownCD off, written with CRLF line
        // ends.
        writeBytes(home_->path() / "Verolith.ini", "[Scaning]\r\nScanUnknownCD=0\r\n");
        fake_.fakes.push_back({{"/dev/sr0", ""}, image("music.iso"), tree(), {650 << 20, 0}});
        auto window = openWindow();
        QVERIFY(window);
        QCOMPARE(window->settings()[store::kScanUnknownCD], 0);
        QVERIFY(poll(*window));
        QVERIFY(poll(*window));
        QVERIFY(drivePrompts_.asked.isEmpty());
        // The question is off, but a scan can still be started by hand.
        QVERIFY(action(*window, "Scan_TBtn")->isEnabled());
    }

    void aCataloguedDiscIsNeverOffered()
    {
        QT_REQUIRE_TOOL(makeDisc("music.iso", "MUSIC"), "xorriso");
        fake_.fakes.push_back({{"/dev/sr0", ""}, image("music.iso"), tree(), {650 << 20, 0}});
        auto window = openWindow();
        QVERIFY(window);
        QVERIFY(poll(*window));
        QCOMPARE(drivePrompts_.asked.size(), 1);                      // new before the scan
        QVERIFY(scanStartedBy(*window, [&] { window->scanDisc(); })); // one drive: no choice dialog
        QCOMPARE(drivePrompts_.choices, 0);
        QTRY_VERIFY_WITH_TIMEOUT(!window->folderScan()->running(), 10000);
        // After the scan the disc is in the disk list under its serial id.
        QVERIFY(store::findDiskById(window->diskList(), serialId("music.iso")));

        change([&] { fake_.fakes[0].trayOpen = true; });
        QVERIFY(poll(*window));
        change([&] { fake_.fakes[0].trayOpen = false; });
        QVERIFY(poll(*window));
        // Once the disc is catalogued, taking it out and putting it back in asks nothing.
        QCOMPARE(drivePrompts_.asked.size(), 1);
    }

    // "Показать текущий": the disc of the chosen drive is selected in the disk list;
    // one the catalogue does not hold is offered for a scan of that drive.
    void showCurrentSelectsTheDiscInTheDrive()
    {
        QT_REQUIRE_TOOL(makeDisc("music.iso", "MUSIC"), "xorriso");
        std::filesystem::create_directories(home_->path() / "other");
        QT_REQUIRE_TOOL(makeIsoImage(home_->path() / "other", image("other.iso"), "OTHER", false), "xorriso");
        fake_.fakes.push_back({{"/dev/sr0", ""}, image("other.iso"), home_->path() / "other", {1 << 20, 0}});
        fake_.fakes.push_back({{"/dev/sr1", ""}, image("music.iso"), tree(), {650 << 20, 0}});
        auto window = openWindow();
        QVERIFY(window);
        QVERIFY(poll(*window));
        const std::string id = serialId("music.iso");
        // The chooser answers row 1, which is sr1 with the music disc.
        drivePrompts_.row = 1;

        // The disc in sr1 is not catalogued yet, so the unknown-disc question is asked. It is
        // answered no, so no scan starts.
        action(*window, "ShowCurrentCD_MMenuIt")->trigger();
        QCOMPARE(drivePrompts_.choices, 1);
        QCOMPARE(drivePrompts_.unknownAsked, 1);
        QVERIFY(!window->folderScan()->running());

        // Yes scans the drive chosen, without asking for it again.
        drivePrompts_.scanUnknown = true;
        // The same command, started from the other menu item, whose name ends in MenuIt instead of
        // MMenuIt.
        QVERIFY(scanStartedBy(*window, [&] { action(*window, "ShowCurrentCD_MenuIt")->trigger(); }));
        // The chooser was asked once for this command, and not again for the scan.
        QCOMPARE(drivePrompts_.choices, 2);
        QCOMPARE(drivePrompts_.unknownAsked, 2);
        QTRY_VERIFY_WITH_TIMEOUT(!window->folderScan()->running(), 10000);
        QVERIFY(store::findDiskById(window->diskList(), id));
        // The selection is cleared, so the next check proves that the command itself selects the
        // row.
        diskListView(*window)->setCurrentIndex({});

        // Catalogued now: its row is selected and the disk shown.
        action(*window, "ShowCurrentCD_MMenuIt")->trigger();
        QCOMPARE(drivePrompts_.unknownAsked, 2);
        QCOMPARE(diskListPanel(*window)->selectedDiskId(), id);
        QVERIFY(window->loadedDisk());
        QCOMPARE(window->loadedDisk()->DiskId, id);

        // The chooser cancelled: nothing.
        drivePrompts_.row = std::nullopt;
        action(*window, "ShowCurrentCD_MMenuIt")->trigger();
        QCOMPARE(drivePrompts_.choices, 4);
        QCOMPARE(drivePrompts_.unknownAsked, 2);
    }

    // One drive: no chooser; an empty drive does nothing.
    void showCurrentWithOneDrive()
    {
        // A single drive with no disc in it.
        fake_.fakes.push_back({{"/dev/sr0", ""}, std::nullopt, std::nullopt, {}});
        auto window = openWindow();
        QVERIFY(window);
        QVERIFY(poll(*window));
        action(*window, "ShowCurrentCD_MMenuIt")->trigger();
        QCOMPARE(drivePrompts_.choices, 0);
        QCOMPARE(drivePrompts_.unknownAsked, 0);
    }

    void aDiscScanStoresTheDiscUnderItsSerial()
    {
        QT_REQUIRE_TOOL(makeDisc("music.iso", "MUSIC"), "xorriso");
        std::filesystem::create_directories(home_->path() / "other");
        QT_REQUIRE_TOOL(makeIsoImage(home_->path() / "other", image("other.iso"), "OTHER", false), "xorriso");
        fake_.fakes.push_back({{"/dev/sr0", ""}, image("other.iso"), home_->path() / "other", {1 << 20, 0}});
        fake_.fakes.push_back({{"/dev/sr1", ""}, image("music.iso"), tree(), {650 << 20, 0}});
        auto window = openWindow();
        QVERIFY(window);
        QVERIFY(poll(*window));
        const std::string id = serialId("music.iso");

        // Two discs: the choice, here the second row.
        drivePrompts_.row = 1;
        scanPrompts_.eject = true;
        bool watcherPaused = false;
        // Set when a scan is running while the watcher is not active, which shows that the watcher
        // pauses for the scan.
        connect(window->folderScan(), &ui::FolderScan::runningChanged, window.get(),
                [&](bool on) { watcherPaused = watcherPaused || (on && !window->driveWatcher()->active()); });
        QVERIFY(scanStartedBy(*window, [&] { action(*window, "Scan_TBtn")->trigger(); }));
        QCOMPARE(drivePrompts_.choices, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!window->folderScan()->running(), 10000);
        QVERIFY(watcherPaused);
        auto* dialog = window->folderScan()->progressDialog();
        QCOMPARE(dialog->findChild<QLabel*>("DiscName_Lbl")->text(), QStringLiteral("Диск: MUSIC"));
        QCOMPARE(dialog->findChild<QLabel*>("Sn_Lbl")->text(),
                 QStringLiteral("Сер.№: ") + QString::fromStdString(store::formatSerialDiskId(id)));
        // The dialog shows a picture for the scanned disc.
        QVERIFY(!dialog->findChild<QLabel*>("ScanObj_Image")->pixmap().isNull());

        QCOMPARE(scanPrompts_.completed.size(), 1);
        // The yes given to the eject question at completion is stored as the eject-after-scan
        // setting, 1.
        QCOMPARE(window->settings()[store::kEjectAfterScan], 1);
        const store::TCDInfo* disk = store::findDiskById(window->diskList(), id);
        QVERIFY(disk);
        QCOMPARE(disk->Kind, store::kDiscKind);
        QCOMPARE(disk->VolLabel, std::string("MUSIC"));
        // DiskSize is the fake drive's 650 << 20 bytes, not the size of the files on it.
        QCOMPARE(disk->DiskSize, std::int64_t(650) << 20);
        // The disc's file list is written under the data folder in "CD" followed by the disc id.
        QVERIFY(std::filesystem::exists(home_->path() / "data" / ("CD" + id) / "Files.Lst"));
        QVERIFY(window->driveWatcher()->active());
        // "Извлечь диск" opened the scanned drive's tray.
        QVERIFY(poll(*window));
        const auto doors = drives_->locked([&] { return fake_.doorCommands; });
        QCOMPARE(doors.size(), size_t(1));
        QCOMPARE(doors[0], std::make_pair(std::filesystem::path("/dev/sr1"), true));

        // Scanned again: the replace question, and No keeps everything.
        change([&] { fake_.fakes[1].trayOpen = false; });
        QVERIFY(poll(*window));
        scanPrompts_.replace = false;
        scanPrompts_.eject = false;
        QVERIFY(!scanStartedBy(*window, [&] { action(*window, "Scan_TBtn")->trigger(); }));
        QCOMPARE(scanPrompts_.replaceAsked, 1);
        // Answering no to replace starts no scan: nothing completes, and the eject setting keeps
        // the 1 stored before.
        QCOMPARE(scanPrompts_.completed.size(), 1);
        QCOMPARE(window->settings()[store::kEjectAfterScan], 1);
    }

    void aDiscThatIsNotMountedIsMountedOrExplained()
    {
        QT_REQUIRE_TOOL(makeDisc("music.iso", "MUSIC"), "xorriso");
        // The drive holds the image but reports no mount point.
        fake_.fakes.push_back({{"/dev/sr0", ""}, image("music.iso"), std::nullopt, {}});
        auto window = openWindow();
        QVERIFY(window);
        QVERIFY(poll(*window));
        // Without a mount point, the status shows the device and the label only.
        QCOMPARE(statusPanel(*window, 1)->text(), QStringLiteral("/dev/sr0: MUSIC "));
        QVERIFY(!scanStartedBy(*window, [&] { window->scanDisc(); }));
        QCOMPARE(drivePrompts_.errors.size(), 1);
        QVERIFY(drivePrompts_.errors[0].contains(QStringLiteral("не подключён")));

        // Where the desktop can mount it, the scan mounts the disc and goes ahead.
        change([&] { fake_.mountOnRequest["/dev/sr0"] = tree(); });
        QVERIFY(scanStartedBy(*window, [&] { window->scanDisc(); }));
        QTRY_VERIFY_WITH_TIMEOUT(!window->folderScan()->running(), 10000);
        QCOMPARE(drivePrompts_.errors.size(), 1);
        QVERIFY(store::findDiskById(window->diskList(), serialId("music.iso")));
    }
};

// QTEST_MAIN gives the test its own main function, which creates the application object and runs
// the private slots.
QTEST_MAIN(DrivesWindowTest)
#include "test_drives_window.moc"
