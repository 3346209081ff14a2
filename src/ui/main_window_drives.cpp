// The optical drives in the main window: the tray commands with their drop-down
// menus, the drive watcher's status text and new-disc question, and "Сканировать".

#include "ui/main_window.h"

#include "platform/serialized_drives.h"
#include "store/disk_id.h"
#include "ui/disk_list_panel.h"
#include "ui/drive_choice_dialog.h"
#include "ui/drive_presence.h"
#include "ui/drive_prompts.h"
#include "ui/folder_scan.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QTabWidget>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

namespace verolith::ui {
namespace {

constexpr int kDropDownWidth = 44;

QToolButton* trayButton(QToolBar* tools, QAction* action, QMenu* menu, bool dropDown)
{
    auto* button = new QToolButton(tools);
    button->setDefaultAction(action);
    if (dropDown) {
        button->setMenu(menu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
        button->setFixedWidth(kDropDownWidth);
    }
    tools->addWidget(button);
    return button;
}

} // namespace

// A null pointer falls back to the message-box prompts made in buildDriveActions, so drivePrompts_
// is not null once that has run. A pointer passed in before buildDriveActions is lost, because
// buildDriveActions resets drivePrompts_ to the message-box prompts.
void MainWindow::setDrivePrompts(DrivePrompts* prompts)
{
    drivePrompts_ = prompts ? prompts : messageDrivePrompts_.get();
}

// A disk id counts as catalogued when the loaded disks_ list holds a record with it. This is the
// predicate handed to presence tracking and to the disc-choice prompts.
bool MainWindow::isCatalogued(const std::string& diskId) const
{
    return store::findDiskById(disks_, diskId) != nullptr;
}

void MainWindow::buildDriveActions(QMenu* diskMenu, QToolBar* tools)
{
    messageDrivePrompts_ = std::make_unique<MessageBoxDrivePrompts>(this);
    drivePrompts_ = messageDrivePrompts_.get();
    // The watcher reads the shared drives_ object. Its polled signal is what keeps the status
    // text, the scan command and the tray menu captions current.
    watcher_ = std::make_unique<DriveWatcher>(*drives_);
    connect(watcher_.get(), &DriveWatcher::polled, this, &MainWindow::drivesPolled);
    connect(folderScan_.get(), &FolderScan::runningChanged, this, &MainWindow::scanRunningChanged);
    // A scan that asks for its disc to be ejected opens the tray through the watcher, like the
    // tray commands.
    connect(folderScan_.get(), &FolderScan::ejectRequested, this,
            [this](const platform::Drive& drive) { watcher_->openTray(drive); });

    scanDiscAction_ =
        new QAction(QIcon::fromTheme(QStringLiteral("media-optical"), style()->standardIcon(QStyle::SP_DriveCDIcon)),
                    QStringLiteral("Сканировать"), this);
    scanDiscAction_->setObjectName(QStringLiteral("Scan_TBtn"));
    scanDiscAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    scanDiscAction_->setToolTip(QStringLiteral("Сканировать диск"));
    scanDiscAction_->setEnabled(false); // until the watcher sees a disc
    connect(scanDiscAction_, &QAction::triggered, this, &MainWindow::scanDisc);
    // QList::value gives nullptr on an empty menu, and insertAction then appends. Otherwise the
    // scan command goes before the menu's first item.
    diskMenu->insertAction(diskMenu->actions().value(0), scanDiscAction_);

    // The drive list is read once here. The number of drop-down items and the choice of drop-down
    // buttons are fixed at build time.
    const std::vector<platform::Drive>& drives = watcher_->drives();
    auto* openTray =
        new QAction(QIcon::fromTheme(QStringLiteral("media-eject"), style()->standardIcon(QStyle::SP_ArrowUp)),
                    QStringLiteral("Открыть CD-ROM"), this);
    openTray->setObjectName(QStringLiteral("Eject_MMenuIt"));
    openTray->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_O));
    auto* closeTray = new QAction(style()->standardIcon(QStyle::SP_ArrowDown), QStringLiteral("Закрыть CD-ROM"), this);
    closeTray->setObjectName(QStringLiteral("Inject_MMenuIt"));
    closeTray->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C));
    openTrayMenu_ = new QMenu(this);
    openTrayMenu_->setObjectName(QStringLiteral("CDOpen_Popup"));
    closeTrayMenu_ = new QMenu(this);
    closeTrayMenu_->setObjectName(QStringLiteral("CDClose_Popup"));
    // Each item captures the index, not a Drive pointer, and looks the drive up when triggered. It
    // relies on watcher_->drives() keeping its order and size. The caption starts without disc
    // state; drivesPolled renames the items.
    for (size_t i = 0; i < drives.size(); ++i) {
        const QString caption = driveCaption(drives[i], std::nullopt);
        openTrayMenu_->addAction(caption, this, [this, i] { trayCommand(&watcher_->drives()[i], true); });
        closeTrayMenu_->addAction(caption, this, [this, i] { trayCommand(&watcher_->drives()[i], false); });
    }
    // Tool buttons and menu items act on the first drive, the drop-down items on theirs.
    connect(openTray, &QAction::triggered, this, [this] { trayCommand(nullptr, true); });
    connect(closeTray, &QAction::triggered, this, [this] { trayCommand(nullptr, false); });
    // With no drives both tray commands stay disabled. trayCommand also returns early in that
    // case.
    openTray->setEnabled(!drives.empty());
    closeTray->setEnabled(!drives.empty());
    auto* showCurrent = new QAction(QStringLiteral("Показать текущий"), this);
    showCurrent->setObjectName(QStringLiteral("ShowCurrentCD_MMenuIt"));
    connect(showCurrent, &QAction::triggered, this, &MainWindow::showCurrentDisk);
    diskMenu->addAction(showCurrent);
    diskMenu->addSeparator();
    diskMenu->addAction(openTray);
    diskMenu->addAction(closeTray);

    QAction* first = tools->actions().value(0);
    tools->insertAction(first, scanDiscAction_);
    // Drop-down arrows appear only with two or more drives. With a single drive each button simply
    // acts on it.
    const bool dropDown = drives.size() > 1;
    QToolButton* openButton = trayButton(tools, openTray, openTrayMenu_, dropDown);
    openButton->setObjectName(QStringLiteral("Eject_TBtn"));
    QToolButton* closeButton = trayButton(tools, closeTray, closeTrayMenu_, dropDown);
    closeButton->setObjectName(QStringLiteral("Inject_TBtn"));

    // findChild gives null when no such menu exists, and then none of these items is added.
    if (auto* disksMenu = findChild<QMenu*>(QStringLiteral("DiscContextMenu_Popup"))) {
        auto* showCurrentItem = new QAction(QStringLiteral("Показать текущий диск"), this);
        showCurrentItem->setObjectName(QStringLiteral("ShowCurrentCD_MenuIt"));
        connect(showCurrentItem, &QAction::triggered, this, &MainWindow::showCurrentDisk);
        // Right after "Свойства", then the trays.
        disksMenu->insertAction(disksMenu->actions().value(1), showCurrentItem);
        // Each insertion shifts the later items. From [A, B, C], showCurrentItem goes before B,
        // giving [A, S, B, C]. value(2) is then B, so the open item lands right after S, and
        // value(3) is still B for the close item. Past the menu's end, value returns null and the
        // item is appended.
        disksMenu->insertAction(disksMenu->actions().value(2), openTray);
        disksMenu->insertAction(disksMenu->actions().value(3), closeTray);
    }
}

// A null drive means the first drive, the target of the tool buttons and menu items. With no
// drives the command does nothing.
void MainWindow::trayCommand(const platform::Drive* drive, bool open)
{
    if (!drive) {
        if (watcher_->drives().empty())
            return;
        drive = &watcher_->drives().front();
    }
    if (open)
        watcher_->openTray(*drive);
    else
        watcher_->closeTray(*drive);
}

void MainWindow::drivesPolled()
{
    const DriveStates& states = watcher_->states();
    // notePresence gets the watcher's states, lastSeenSerials_ and the catalogue predicate. Its
    // present text fills the drive status panel, and its newDiscs list feeds the scan question
    // below.
    const DrivePresence presence =
        notePresence(states, lastSeenSerials_, [this](const std::string& id) { return isCatalogued(id); });
    QLabel* panel = statusPanels_[static_cast<size_t>(StatusPanel::Drive)];
    const QString text = presence.present.isEmpty() ? QStringLiteral("Нет диска") : presence.present;
    panel->setText(text);
    // A minimum of the text's width plus 12 pixels keeps the status bar from clipping the drive
    // text.
    panel->setMinimumWidth(panel->fontMetrics().horizontalAdvance(text) + 12);
    // Scanning is possible only with some disc present and no scan running. scanRunningChanged
    // clears this flag when a scan starts, and the next poll sets it again.
    scanDiscAction_->setEnabled(!presence.present.isEmpty() && !folderScan_->running());
    // Menu items name the drives by where their discs are mounted now.
    for (size_t i = 0; i < states.size(); ++i) {
        const QString caption = driveCaption(states[i].drive, states[i].disc);
        // QList::value gives nullptr when a menu has fewer items than there are states, so extra
        // states are skipped.
        if (QAction* item = openTrayMenu_->actions().value(static_cast<int>(i)))
            item->setText(caption);
        if (QAction* item = closeTrayMenu_->actions().value(static_cast<int>(i)))
            item->setText(caption);
    }

    // The question is asked only when a new disc appeared, the setting is on and no scan runs.
    // askingNewDisc_ stops a second question when another poll is delivered before the prompt
    // returns.
    if (presence.newDiscs.isEmpty() || !settings_.isOn(store::kScanUnknownCD) || folderScan_->running()
        || askingNewDisc_)
        return;
    askingNewDisc_ = true;
    // With the watcher stopped, no polls come in while the user answers.
    watcher_->stop();
    if (drivePrompts_->scanNewDisc(presence.newDiscs))
        scanDisc();
    askingNewDisc_ = false;
    // A scan that started restarts the watcher when it ends.
    if (!folderScan_->running())
        watcher_->start();
}

void MainWindow::scanRunningChanged(bool running)
{
    // The watcher is off during a scan; the scan command only with a disc present.
    if (running) {
        watcher_->stop();
        scanDiscAction_->setEnabled(false);
        return;
    }
    // Polling at once refreshes the status text and re-enables the scan command, without waiting
    // for the next regular poll.
    watcher_->start();
    watcher_->pollNow();
}

void MainWindow::scanDisc()
{
    // The check is repeated here because the shortcut and the new-disc question reach this method
    // directly. chooseDrive picks from the watcher's last states and asks through chooseDisc when
    // the callback is needed. An empty result cancels the scan.
    if (folderScan_->running() || !scanDiscAction_->isEnabled())
        return;
    const auto drive = chooseDrive(watcher_->drives(), watcher_->states(), [this](const DriveStates& discs) {
        return drivePrompts_->chooseDisc(discs, [this](const std::string& id) { return isCatalogued(id); });
    });
    if (drive)
        scanDiscIn(*drive);
}

void MainWindow::scanDiscIn(const platform::Drive& drive)
{
    // discPreparation_ is non-null while a preparation thread is running, and a second request is
    // ignored until it finishes.
    if (discPreparation_)
        return;
    // The query is shared by the worker lambda, which fills it, and the finished handler, which
    // reads it after the thread has ended.
    auto query = std::make_shared<platform::DiscQuery>();
    platform::SerializedDrives* drives = drives_.get();
    discPreparation_ =
        QThread::create([drives, device = drive.device, query] { *query = platform::discToScan(*drives, device); });
    connect(discPreparation_, &QThread::finished, this, [this, query] {
        // finished is handled in this window's thread. The thread object is deleted later, not at
        // once, because it is the sender. Clearing the pointer allows the next scan, and the
        // cursor and status set below are undone.
        discPreparation_->deleteLater();
        discPreparation_ = nullptr;
        QApplication::restoreOverrideCursor();
        setStatus(StatusPanel::Activity, {});
        // With no disc in the result, the error text replaces the scan.
        if (!query->disc) {
            drivePrompts_->showError(QString::fromStdString(platform::describeDiscError(query->error)));
            return;
        }
        folderScan_->startDisc(*query->disc, *drives_);
    });
    QApplication::setOverrideCursor(Qt::BusyCursor);
    setStatus(StatusPanel::Activity, QStringLiteral("Подключение диска..."));
    discPreparation_->start();
}

void MainWindow::showCurrentDisk()
{
    // The watcher's last reading: asking the drives here would hold the window.
    const auto drive = chooseDrive(watcher_->drives(), watcher_->states(), [this](const DriveStates& discs) {
        return drivePrompts_->chooseDisc(discs, [this](const std::string& id) { return isCatalogued(id); });
    });
    if (!drive)
        return;
    // Only a drive with a disc read gives a serial. With no match, or a serial of 0, nothing is
    // shown.
    std::uint32_t serial = 0;
    for (const DriveState& state : watcher_->states())
        if (state.drive.device == drive->device && state.disc)
            serial = state.disc->volume.serial;
    if (serial == 0)
        return;
    const std::string diskId = store::diskIdFromSerial(serial);
    // When the disk list can select the disk, the window switches to page 0 and scrolls the
    // selection into view.
    if (diskListPanel_->selectDisk(diskId)) {
        pages_->setCurrentIndex(0);
        diskListPanel_->view()->scrollTo(diskListPanel_->view()->currentIndex());
        return;
    }
    // A disk hidden by the group shown stays hidden.
    if (isCatalogued(diskId) || folderScan_->running())
        return;
    // A disc not in the catalogue can be scanned right away if the user agrees.
    if (drivePrompts_->scanUnknownDisc())
        scanDiscIn(*drive);
}

} // namespace verolith::ui
