/*
 * Runs a file copy on a worker thread behind a small progress dialog. start() shows the dialog and
 * runs the injected copy function with hooks. Cancellation reads an atomic flag. Progress is
 * thinned out and posted to the window thread. An overwrite question blocks the worker until the
 * window thread answers. The result is posted back to workerDone, which joins the worker and emits
 * finished.
 */
#include "ui/copy_job.h"

#include "ui/file_action_prompts.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <chrono>

namespace verolith::ui {
namespace {

constexpr auto kProgressPace = std::chrono::milliseconds(50);
constexpr int kBarMaximum = 1000;

} // namespace

CopyJob::CopyJob(std::vector<posix::CopyItem> items, std::filesystem::path destination, FileActionPrompts& prompts,
                 QWidget* parent, CopyRun run)
    : QDialog(parent), items_(std::move(items)), destination_(std::move(destination)), run_(std::move(run)),
      prompts_(prompts)
{
    setObjectName(QStringLiteral("CopyProgress_Dlg"));
    setWindowTitle(QStringLiteral("Копирование файлов"));
    auto* into = new QLabel(QStringLiteral("В папку ") + displayPath(destination_), this);
    into->setObjectName(QStringLiteral("CopyInto_Lbl"));
    file_ = new QLabel(this);
    file_->setObjectName(QStringLiteral("CopyFile_Lbl"));
    file_->setMinimumWidth(360);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("Copy_ProgrBar"));
    bar_->setRange(0, kBarMaximum);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("Cancel_Btn"));
    connect(cancel, &QPushButton::clicked, this, &CopyJob::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(into);
    layout->addWidget(file_);
    layout->addWidget(bar_);
    layout->addLayout(buttons);
}

// Cancels the copy and wakes a worker blocked on an overwrite question, so the join below does not
// wait for an answer that will not come.
CopyJob::~CopyJob()
{
    cancelled_ = true;
    answered_.notify_all();
    if (worker_.joinable())
        worker_.join();
}

void CopyJob::start()
{
    show();
    worker_ = std::thread([this] {
        // Starting one pace in the past makes the first progress report show at once. Later
        // reports are shown at most once every 50 ms.
        auto lastShown = std::chrono::steady_clock::now() - kProgressPace;
        posix::CopyHooks hooks;
        hooks.cancelled = [this] { return cancelled_.load(); };
        hooks.overwrite = [this](const std::filesystem::path& target) { return askOnWindowThread(target); };
        hooks.progress = [this, &lastShown](const posix::CopyProgress& progress) {
            const auto now = std::chrono::steady_clock::now();
            if (now - lastShown < kProgressPace)
                return;
            lastShown = now;
            // progress is copied into the posted call, because the hook only receives it by
            // reference for the length of the call.
            QMetaObject::invokeMethod(
                this, [this, progress] { showProgress(progress); }, Qt::QueuedConnection);
        };
        posix::CopyResult result = run_(items_, destination_, hooks);
        QMetaObject::invokeMethod(
            this, [this, result = std::move(result)]() mutable { workerDone(std::move(result)); },
            Qt::QueuedConnection);
    });
}

// The Cancel button only asks the copy to stop. The dialog stays until the worker reports back
// through workerDone.
void CopyJob::reject() { cancelled_ = true; }

posix::OverwriteAnswer CopyJob::askOnWindowThread(const std::filesystem::path& target)
{
    std::unique_lock lock(answerMutex_);
    // Cleared under the lock before asking, so an earlier answer is not taken for this one.
    answer_.reset();
    QMetaObject::invokeMethod(
        this,
        [this, target] {
            const posix::OverwriteAnswer answer = prompts_.askOverwrite(target);
            std::lock_guard guard(answerMutex_);
            answer_ = answer;
            answered_.notify_all();
        },
        Qt::QueuedConnection);
    // wait releases the mutex so that the posted prompt can store its answer. The predicate also
    // ends the wait on cancellation, which then returns Cancel.
    answered_.wait(lock, [this] { return answer_.has_value() || cancelled_.load(); });
    return answer_.value_or(posix::OverwriteAnswer::Cancel);
}

void CopyJob::showProgress(const posix::CopyProgress& progress)
{
    file_->setText(file_->fontMetrics().elidedText(displayPath(progress.file), Qt::ElideMiddle, file_->width()));
    // Scales to 0 to 1000: 250 of 1000 bytes done gives 250, and a zero total shows 0.
    bar_->setValue(progress.totalBytes > 0 ? static_cast<int>(progress.doneBytes * kBarMaximum / progress.totalBytes)
                                           : 0);
}

void CopyJob::workerDone(posix::CopyResult result)
{
    // workerDone is posted as the thread's last step, so this join only waits for the thread to
    // return.
    worker_.join();
    bar_->setValue(kBarMaximum);
    hide();
    emit finished(result);
}

} // namespace verolith::ui
