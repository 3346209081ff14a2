/*
 * Runs a catalogue scan from the window's thread. Each of the three start methods picks a source,
 * takes the catalogue writer lock and asks before replacing a disk already scanned. It then builds
 * a request and hands it to run(), which creates the ScanSession, starts its worker and attaches
 * the progress dialog. The session, lock, questions and image scan are held together from run()
 * until threadDone() releases them. The worker's end comes back as a queued walkEnded(), which
 * either wakes finishNow()'s loop or goes through storeWhenFree(); that defers the store while a
 * stop question or another modal window is open.
 */
#include "ui/folder_scan.h"

#include "image/image_scan.h"
#include "platform/disc_scan_source.h"
#include "scan/scan_setup.h"
#include "ui/scan_progress_dialog.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QWidget>

namespace verolith::ui {
namespace {

// The period of the timer in milliseconds; it only refreshes the status text and does not drive
// the scan.
constexpr int kStatusInterval = 100;

// The time since the session's start tick, which is read through load() because the worker shares
// the info.
QString elapsedSince(const scan::TScanInfo& info)
{
    return QString::fromStdString(scan::formatElapsed(scan::tickCount() - info.StartTick.load()));
}

} // namespace

// prompts_ starts out pointing at messageBoxes_, which is initialised just before it, so prompts_
// is never null.
FolderScan::FolderScan(FolderScanContext context, QWidget* window)
    : context_(std::move(context)), window_(window), messageBoxes_(window), prompts_(&messageBoxes_),
      dialog_(new ScanProgressDialog(window))
{
    elapsed_.setInterval(kStatusInterval);
    connect(&elapsed_, &QTimer::timeout, this, &FolderScan::showElapsed);
    // A stop request from the dialog closes it only when the stop is confirmed; a declined or
    // refused request leaves it open with the walk going on.
    connect(dialog_, &ScanProgressDialog::stopRequested, this, [this] {
        if (askStop())
            dialog_->accept();
    });
    connect(dialog_, &ScanProgressDialog::switchToggled, this, &FolderScan::toggleSwitch);
}

FolderScan::~FolderScan() = default;

// Passing null restores the message boxes, so prompts_ always points somewhere.
void FolderScan::setPrompts(ScanPrompts* prompts) { prompts_ = prompts ? prompts : &messageBoxes_; }

void FolderScan::setPropertiesCommand(std::function<void(const std::string&)> command)
{
    messageBoxes_.setPropertiesCommand(std::move(command));
}

void FolderScan::start()
{
    // Only one scan at a time: running() is true from run() until threadDone() resets session_.
    if (running())
        return;
    // A cancelled or empty choice returns before the lock is taken, so there is nothing to undo.
    const auto chosen = prompts_->chooseFolder(lastFolder_);
    if (!chosen || chosen->empty())
        return;
    lastFolder_ = *chosen;
    // The lock is taken before the duplicate check, and every early return after this drops it
    // again, so no path leaves the catalogue locked without a session.
    lock_ = context_.lockCatalogue();
    if (!lock_)
        return;

    scan::ScanRequest request =
        scan::folderScanRequest(*chosen, {context_.programFolder, context_.dataFolder}, context_.settings);
    if (scan::findScannedDisk(context_.disks, request.mode, request.root, request.volume)
        && !prompts_->confirmReplace()) {
        lock_.reset();
        return;
    }
    // An empty discDrive_ makes run() attach the folder form of the dialog and makes threadDone()
    // show the plain completion message instead of the eject question.
    discDrive_.reset();
    // A new set of worker questions is made for each scan and passed by reference into the
    // services built next.
    questions_ = std::make_unique<WorkerScanQuestions>(*prompts_, this);
    run(std::move(request), scan::standardScanServices(*questions_),
        QFile::decodeName(QByteArray::fromStdString(chosen->native())));
}

void FolderScan::startDisc(const platform::DiscInfo& disc, platform::Drives& drives)
{
    // A disc with no mount point has nothing to walk, so the call does nothing.
    if (running() || !disc.mountPoint)
        return;
    lock_ = context_.lockCatalogue();
    if (!lock_)
        return;
    scan::ScanRequest request = scan::discScanRequest(*disc.mountPoint, platform::scanVolume(disc),
                                                      {context_.programFolder, context_.dataFolder}, context_.settings);
    if (scan::findScannedDisk(context_.disks, request.mode, request.root, request.volume)
        && !prompts_->confirmReplaceDisc()) {
        lock_.reset();
        return;
    }
    // The disc's stored properties go into the request; setting discDrive_ here later selects the
    // disc dialog, the percentage status and the eject question.
    request.mediumProperties = platform::scannedDiscProperties(context_.dataFolder, context_.disks, disc);
    discDrive_ = disc.drive;
    questions_ = std::make_unique<WorkerScanQuestions>(*prompts_, this);
    scan::ScanServices services = scan::standardScanServices(*questions_);
    // The standard services are kept except for the volume reader, which reads through the chosen
    // drive.
    services.volumeReader = platform::driveVolumeReader(drives, disc.drive);
    run(std::move(request), std::move(services), {});
}

void FolderScan::startImage()
{
    if (running())
        return;
    // The chooser opens in the last image's folder, or in the last scanned folder before any image
    // has been chosen.
    const auto chosen = prompts_->chooseImage(lastImage_.empty() ? lastFolder_ : lastImage_.parent_path());
    if (!chosen || chosen->empty())
        return;
    lastImage_ = *chosen;
    // The image is prepared before the lock is taken, so an unusable image only shows an error.
    image::ImageScanResult prepared =
        image::prepareImageScan(*chosen, {context_.programFolder, context_.dataFolder}, context_.settings);
    if (!prepared.scan) {
        prompts_->showError(QString::fromStdString(image::describeImageError(
            prepared.error, QFile::decodeName(QByteArray::fromStdString(chosen->native())).toStdString())));
        return;
    }
    lock_ = context_.lockCatalogue();
    if (!lock_)
        return;
    scan::ScanRequest request = prepared.scan->request;
    if (scan::findScannedDisk(context_.disks, request.mode, request.root, request.volume)
        && !prompts_->confirmReplaceDisc()) {
        lock_.reset();
        return;
    }
    // A DiscInfo is filled from only the image's label, serial and total size, so the same
    // properties lookup as for a real disc can run.
    platform::DiscInfo disc;
    disc.volume.label = request.volume.label;
    disc.volume.serial = request.volume.serial;
    disc.sizes.totalBytes = request.volume.totalSize;
    request.mediumProperties = platform::scannedDiscProperties(context_.dataFolder, context_.disks, disc);
    discDrive_.reset();
    // imageScan_ holds the prepared scan for as long as the session runs, because the image
    // services are built over it.
    imageScan_ = std::make_unique<image::ImageScan>(std::move(*prepared.scan));
    questions_ = std::make_unique<WorkerScanQuestions>(*prompts_, this);
    run(std::move(request), image::imageScanServices(*questions_, *imageScan_), {});
}

void FolderScan::run(scan::ScanRequest request, scan::ScanServices services, const QString& shownName)
{
    // Without a selectedGroup callback the disk goes to the all-disks group.
    request.selectedGroup = context_.selectedGroup ? context_.selectedGroup() : store::kAllDisksGroup;
    // When the window supplies its own index rebuild, the session's finish skips the name index,
    // and threadDone() calls rebuildNameIndex instead.
    request.nameIndexInFinish = !context_.rebuildNameIndex;
    session_ = std::make_unique<scan::ScanSession>(*lock_, context_.disks, request, services);
    // On a failed preparation everything this start created is released, so running() stays false
    // and runningChanged is never emitted. The error names the write failure, or the data folder
    // when there is none.
    if (!session_->ready()) {
        const store::WriteError error = session_->preparationError();
        session_.reset();
        imageScan_.reset();
        lock_.reset();
        questions_.reset();
        prompts_->showError(error ? QString::fromStdString(store::describeWriteError(error))
                                  : QStringLiteral("Не удалось создать папку диска в ")
                                        + QFile::decodeName(QByteArray::fromStdString(context_.dataFolder.native())));
        return;
    }
    emit runningChanged(true);
    // The end callback comes from the worker, so it only queues walkEnded() onto this object's
    // thread.
    session_->start([this] { QMetaObject::invokeMethod(this, &FolderScan::walkEnded, Qt::QueuedConnection); });
    // Disc and image scans share the disc form of the dialog; a folder scan shows the chosen
    // folder's name.
    if (discDrive_ || imageScan_)
        dialog_->attachDisc(session_.get(), context_.settings);
    else
        dialog_->attach(session_.get(), shownName, context_.settings);
    elapsed_.start();
    dialog_->open();
}

void FolderScan::showProgress() { dialog_->open(); }

bool FolderScan::askStop()
{
    // A second request while a question is already open is refused, as is any request with no scan
    // running.
    if (!session_ || asking_)
        return false;
    asking_ = true;
    // The walk stays suspended while the question is open and is resumed only when the stop is
    // declined.
    session_->suspend();
    bool stop = prompts_->confirmStop();
    if (stop) {
        // Discarding the results clears the status text at once; stop(keep) tells the session
        // whether to keep the partial disk.
        const bool keep = prompts_->keepResults();
        if (!keep)
            emit statusText({});
        session_->stop(keep);
    } else {
        session_->resume();
    }
    asking_ = false;
    // The walk may have ended while the question was open.
    if (session_->finished())
        QMetaObject::invokeMethod(this, &FolderScan::storeWhenFree, Qt::QueuedConnection);
    return stop;
}

void FolderScan::finishNow()
{
    if (!session_)
        return;
    if (!session_->finished()) {
        // A medium question of the worker may be waiting for this thread: the loop
        // serves it until the worker's end arrives.
        QEventLoop loop;
        // While this pointer is set, walkEnded() quits the loop instead of storing, so the store
        // happens once, here, after exec() returns.
        waitingForWalk_ = &loop;
        loop.exec();
        waitingForWalk_ = nullptr;
    }
    if (session_)
        threadDone();
}

void FolderScan::showElapsed()
{
    // Nothing is written while a question is open or after the walk ended, so neither the
    // question's state nor the final text is overwritten.
    if (!session_ || asking_ || session_->finished())
        return;
    // Disc and image scans also show the scanned percentage, capped at 100.
    if (discDrive_ || imageScan_)
        emit statusText(QStringLiteral("Сканирование: ") + elapsedSince(session_->info())
                        + QStringLiteral(" (%1%)").arg(std::min(scannedPercent(session_->info()), 100)));
    else
        emit statusText(QStringLiteral(" Сканирование ") + elapsedSince(session_->info()));
}

void FolderScan::walkEnded()
{
    // While finishNow() waits, the worker's end only wakes its loop; otherwise the store is tried
    // now.
    if (waitingForWalk_)
        waitingForWalk_->quit();
    else
        storeWhenFree();
}

void FolderScan::storeWhenFree()
{
    // A stop question still open calls again when it closes.
    if (!session_ || !session_->finished() || asking_ || waitingForWalk_)
        return;
    QWidget* modal = QApplication::activeModalWidget();
    // Storing shows messages, so it waits while any modal window other than the progress dialog is
    // open; threadDone() closes the progress dialog itself.
    if (modal && modal != dialog_) {
        // Tried again when that window goes.
        modal->installEventFilter(this);
        return;
    }
    threadDone();
}

bool FolderScan::eventFilter(QObject* watched, QEvent* event)
{
    // Only hiding ends the wait, and the filter is removed so that one window causes one retry.
    if (event->type() == QEvent::Hide) {
        watched->removeEventFilter(this);
        // Queued: the window going away still counts as in front until it is hidden.
        QMetaObject::invokeMethod(this, &FolderScan::storeWhenFree, Qt::QueuedConnection);
    }
    // The event is passed on to the default handling rather than consumed.
    return QObject::eventFilter(watched, event);
}

void FolderScan::threadDone()
{
    // The timer stops first so that no elapsed-time text replaces the completion text.
    elapsed_.stop();
    emit statusText(QStringLiteral("Сканирование завершено"));
    // The dialog is detached so it stops reading the session that is reset below.
    dialog_->detach();
    if (dialog_->isVisible())
        dialog_->accept();
    // The elapsed text is taken now because the info belongs to the session that is reset below.
    const QString elapsed = elapsedSince(session_->info());

    // Sent before finish() changes context_.disks, so the window can let go of the old list first.
    emit diskListChanging();
    const scan::ScanOutcome outcome = session_->finish(*lock_, context_.disks, context_.diskListState.mark);
    // The rebuild gets its own copy of the lock pointer, so it can keep holding the lock after
    // lock_.reset() below.
    if (outcome.result == scan::ScanResult::Stored && context_.rebuildNameIndex)
        context_.rebuildNameIndex(lock_);
    // The session goes first, then the image scan whose tree it read, then the lock and the
    // questions.
    session_.reset();
    imageScan_.reset();
    lock_.reset();
    questions_.reset();
    // A rescan tells what became of the files (the lists are in "verolith.log").
    emit statusText(outcome.rescan ? QString::fromStdString(extract::describeRescan(*outcome.rescan)) : QString());
    emit runningChanged(false);

    const bool stored = outcome.result == scan::ScanResult::Stored;
    // The list is refilled first: it stays empty while a message waits otherwise.
    emit diskListChanged(outcome.diskId, stored);
    // Only a stored, uncancelled scan shows a completion message; for a disc, the eject answer
    // also becomes the setting's new default.
    if (stored && !outcome.cancelled && discDrive_) {
        const bool eject = prompts_->showDiscCompleted(elapsed, context_.settings.isOn(store::kEjectAfterScan));
        context_.settings[store::kEjectAfterScan] = eject ? 1 : 0;
        if (eject)
            emit ejectRequested(*discDrive_);
    } else if (stored && !outcome.cancelled) {
        prompts_->showCompleted(elapsed);
    }
    // Properties are shown for every stored disk, including a stopped scan whose results were
    // kept.
    if (stored)
        prompts_->showProperties(outcome.diskId);
    // A failure reports the write error or a general text, followed by a note that the catalogue
    // is unchanged.
    if (outcome.result == scan::ScanResult::Failed)
        prompts_->showError((outcome.writeError ? QString::fromStdString(store::describeWriteError(outcome.writeError))
                                                : QStringLiteral("Не удалось записать список файлов диска"))
                            + QStringLiteral("\r\nСканирование остановлено, каталог не изменён."));
}

void FolderScan::toggleSwitch(store::SettingIndex setting, bool on)
{
    // A switch changes the saved settings and, during a scan, the running session's settings, so
    // it takes effect while the walk is in progress.
    context_.settings[setting] = on ? 1 : 0;
    if (session_)
        session_->settings().set(setting, on);
}

} // namespace verolith::ui
