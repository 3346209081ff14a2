#include "ui/folder_scan.h"

#include "scan/archive_readers.h"
#include "extract/standard_readers.h"
#include "scan/scan_session.h"
#include "ui/scan_progress_dialog.h"

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QThread>
#include <QWidget>

namespace verolith::ui {
namespace {

constexpr int kStatusInterval = 100;

QString elapsedSince(const scan::TScanInfo& info)
{
    return QString::fromStdString(scan::formatElapsed(scan::tickCount() - info.StartTick.load()));
}

} // namespace

FolderScan::FolderScan(FolderScanContext context, QWidget* window)
    : context_(std::move(context)), window_(window), messageBoxes_(window), prompts_(&messageBoxes_),
      dialog_(new ScanProgressDialog(window))
{
    poll_.setInterval(kStatusInterval);
    connect(&poll_, &QTimer::timeout, this, &FolderScan::poll);
    connect(dialog_, &ScanProgressDialog::stopRequested, this, [this] {
        if (askStop())
            dialog_->accept();
    });
    connect(dialog_, &ScanProgressDialog::switchToggled, this, &FolderScan::toggleSwitch);
}

FolderScan::~FolderScan() = default;

void FolderScan::setPrompts(ScanPrompts* prompts) { prompts_ = prompts ? prompts : &messageBoxes_; }

void FolderScan::setPropertiesCommand(std::function<void(const std::string&)> command)
{
    messageBoxes_.setPropertiesCommand(std::move(command));
}

void FolderScan::start()
{
    if (running())
        return;
    const auto chosen = prompts_->chooseFolder(lastFolder_);
    if (!chosen || chosen->empty())
        return;
    lastFolder_ = *chosen;
    lock_ = context_.lockCatalogue();
    if (!lock_)
        return;

    scan::ScanRequest request;
    request.mode = scan::ScanMode::Folder;
    request.root = *chosen;
    request.volume.totalSize = scan::fileSystemSize(request.root).value_or(0);
    request.programFolder = context_.programFolder;
    request.dataFolder = context_.dataFolder;
    request.settings = context_.settings;
    request.selectedGroup = context_.selectedGroup ? context_.selectedGroup() : store::kAllDisksGroup;
    if (scan::findScannedDisk(context_.disks, request.mode, request.root, request.volume)
        && !prompts_->confirmReplace()) {
        lock_.reset();
        return;
    }

    questions_ = std::make_unique<WorkerScanQuestions>(*prompts_, this);
    scan::ScanServices services;
    services.questions = questions_.get();
    services.archives = scan::archiveReadersSeam();
    services.readers = extract::standardFileReaders(QLocale::system().decimalPoint().at(0).toLatin1());
    session_ = std::make_unique<scan::ScanSession>(*lock_, context_.disks, request, services);
    if (!session_->ready()) {
        const store::WriteError error = session_->preparationError();
        session_.reset();
        lock_.reset();
        prompts_->showError(error ? QString::fromStdString(store::describeWriteError(error))
                                  : QStringLiteral("Не удалось создать папку диска в ")
                                        + QFile::decodeName(QByteArray::fromStdString(context_.dataFolder.native())));
        return;
    }
    emit runningChanged(true);
    session_->start();
    dialog_->attach(session_.get(), QFile::decodeName(QByteArray::fromStdString(chosen->native())), context_.settings);
    poll_.start();
    dialog_->open();
}

void FolderScan::showProgress()
{
    dialog_->open();
}

bool FolderScan::askStop()
{
    if (!session_ || asking_)
        return false;
    asking_ = true;
    session_->suspend();
    bool stop = prompts_->confirmStop();
    if (stop) {
        const bool keep = prompts_->keepResults();
        if (!keep)
            emit statusText(3, {});
        session_->stop(keep);
    } else {
        session_->resume();
    }
    asking_ = false;
    return stop;
}

void FolderScan::finishNow()
{
    if (!session_)
        return;
    // A medium question of the worker may be waiting for this thread: keep serving it.
    while (!session_->finished()) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    threadDone();
}

void FolderScan::poll()
{
    if (!session_ || asking_)
        return;
    if (!session_->finished()) {
        emit statusText(3, QStringLiteral(" Сканирование ") + elapsedSince(session_->info()));
        return;
    }
    // The result is stored once no other window (a question, a message) is in front.
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != dialog_)
        return;
    threadDone();
}

void FolderScan::threadDone()
{
    poll_.stop();
    emit statusText(3, QStringLiteral("Сканирование завершено"));
    dialog_->detach();
    if (dialog_->isVisible())
        dialog_->accept();
    const QString elapsed = elapsedSince(session_->info());

    emit diskListChanging();
    const scan::ScanOutcome outcome = session_->finish(*lock_, context_.disks, context_.diskListState);
    session_.reset();
    lock_.reset();
    questions_.reset();
    emit statusText(3, {});
    emit runningChanged(false);

    const bool stored = outcome.result == scan::ScanResult::Stored;
    // The list is refilled first: it stays empty while a message waits otherwise.
    emit diskListChanged(outcome.diskId, stored);
    if (stored && !outcome.cancelled)
        prompts_->showCompleted(elapsed);
    if (stored)
        prompts_->showProperties(outcome.diskId);
    if (outcome.result == scan::ScanResult::Failed)
        prompts_->showError(
            (outcome.writeError ? QString::fromStdString(store::describeWriteError(outcome.writeError))
                                : QStringLiteral("Не удалось записать список файлов диска"))
            + QStringLiteral("\r\nСканирование остановлено, каталог не изменён."));
}

void FolderScan::toggleSwitch(store::SettingIndex setting, bool on)
{
    context_.settings[setting] = on ? 1 : 0;
    if (!session_)
        return;
    auto& live = session_->settings();
    if (setting == store::kScanArchive)
        live.setScanArchive(on);
    else if (setting == store::kSaveAllTxtDescr)
        live.setSaveAllTxtDescr(on);
    else if (setting == store::kScanThumbnails)
        live.setScanThumbnails(on);
}

} // namespace verolith::ui
