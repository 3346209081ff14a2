/*
 * Checks a catalogued disk against its medium, either a folder or an image file named in the line
 * edit, on a worker QThread. start reads the path and the read-all option, clears the last
 * findings and runs image::checkMediumOrImage off the GUI thread. Progress and the final result
 * come back through queued invokeMethod calls, and finish joins and deletes the thread before it
 * fills the tree and the summary. thread_ being non-null marks a run in progress. The atomic stop_
 * is the only dialog state the worker reads, and reject and the destructor set it.
 */
#include "ui/verify_dialog.h"

#include "image/image_check.h"
#include "text/catalogue_name.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace verolith::ui {

VerifyDialog::VerifyDialog(const store::TCDInfo& disk, std::filesystem::path diskFolder,
                           std::optional<std::filesystem::path> base, bool hasHashes, QWidget* parent)
    : QDialog(parent), diskFolder_(std::move(diskFolder))
{
    setObjectName(QStringLiteral("VerifyDialog"));
    setWindowTitle(QStringLiteral("Проверка диска «%1»").arg(text::displayText(disk.Name)));
    auto* layout = new QVBoxLayout(this);

    auto* where = new QHBoxLayout;
    where->addWidget(new QLabel(QStringLiteral("Носитель:"), this));
    base_ = new QLineEdit(this);
    base_->setObjectName(QStringLiteral("Medium_Ed"));
    // With no known location the field stays empty and the placeholder asks for a mount point or
    // an image; start will not run until something is entered.
    if (base)
        base_->setText(QFile::decodeName(base->native().c_str()));
    else
        base_->setPlaceholderText(
            QStringLiteral("диск не найден в приводах: укажите, где он смонтирован, или его образ"));
    where->addWidget(base_, 1);
    chooseButton_ = new QPushButton(QStringLiteral("Обзор..."), this);
    chooseButton_->setObjectName(QStringLiteral("Choose_Btn"));
    connect(chooseButton_, &QPushButton::clicked, this, &VerifyDialog::chooseBase);
    where->addWidget(chooseButton_);
    chooseImageButton_ = new QPushButton(QStringLiteral("Образ..."), this);
    chooseImageButton_->setObjectName(QStringLiteral("ChooseImage_Btn"));
    connect(chooseImageButton_, &QPushButton::clicked, this, &VerifyDialog::chooseImage);
    where->addWidget(chooseImageButton_);
    layout->addLayout(where);

    readAll_ = new QCheckBox(QStringLiteral("Прочитать все файлы целиком (файлы с хешем читаются всегда)"), this);
    readAll_->setObjectName(QStringLiteral("ReadAll_Chb"));
    // Whole-file reading is preset when the disk has hashes; start passes the box's state as the
    // CheckOptions value.
    readAll_->setChecked(hasHashes);
    layout->addWidget(readAll_);

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("Verify_Pb"));
    progress_->setRange(0, 100);
    progress_->setValue(0);
    layout->addWidget(progress_);

    findings_ = new QTreeWidget(this);
    findings_->setObjectName(QStringLiteral("Findings_Tv"));
    findings_->setRootIsDecorated(false);
    findings_->setHeaderLabels({QStringLiteral("Результат"), QStringLiteral("Путь"), QStringLiteral("Подробности")});
    findings_->header()->setStretchLastSection(true);
    findings_->setColumnWidth(0, 150);
    findings_->setColumnWidth(1, 280);
    layout->addWidget(findings_, 1);
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("Summary_Lbl"));
    summary_->setWordWrap(true);
    layout->addWidget(summary_);

    auto* buttons = new QDialogButtonBox(this);
    startButton_ = buttons->addButton(QStringLiteral("Проверить"), QDialogButtonBox::AcceptRole);
    startButton_->setObjectName(QStringLiteral("Start_Btn"));
    closeButton_ = buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::RejectRole);
    closeButton_->setObjectName(QStringLiteral("Close_Btn"));
    connect(startButton_, &QPushButton::clicked, this, &VerifyDialog::start);
    connect(closeButton_, &QPushButton::clicked, this, &VerifyDialog::reject);
    layout->addWidget(buttons);
    resize(720, 460);
}

VerifyDialog::~VerifyDialog()
{
    // The worker may still be inside the check; stop_ asks it to return early and wait blocks
    // until it has, so the thread is never destroyed while running.
    if (thread_) {
        stop_ = true;
        thread_->wait();
        delete thread_;
    }
}

void VerifyDialog::chooseBase()
{
    const QString folder =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Где находится носитель"), base_->text());
    if (!folder.isEmpty())
        base_->setText(folder);
}

void VerifyDialog::chooseImage()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Образ диска"), base_->text(),
                                                      QStringLiteral("Образы дисков (*.iso *.bin *.img *.udf);;"
                                                                     "Все файлы (*)"));
    if (!file.isEmpty())
        base_->setText(file);
}

// Locks the inputs during a run so the path and option cannot change under the worker; the Close
// button becomes a Stop button, which reject turns into a stop request.
void VerifyDialog::setRunning(bool running)
{
    startButton_->setEnabled(!running);
    chooseButton_->setEnabled(!running);
    chooseImageButton_->setEnabled(!running);
    base_->setEnabled(!running);
    readAll_->setEnabled(!running);
    closeButton_->setText(running ? QStringLiteral("Стоп") : QStringLiteral("Закрыть"));
}

void VerifyDialog::reject()
{
    // During a run, Close and Escape only raise stop_; the dialog stays open until finish clears
    // thread_, after which a reject closes it.
    if (thread_) {
        stop_ = true;
        summary_->setText(QStringLiteral("Остановка..."));
        return;
    }
    QDialog::reject();
}

void VerifyDialog::start()
{
    if (thread_)
        return;
    if (base_->text().trimmed().isEmpty()) {
        summary_->setText(QStringLiteral("Укажите, где находится носитель"));
        return;
    }
    // The emptiness test uses trimmed text, but the path is built from the text as typed;
    // encodeName gives the local 8-bit file name form, the inverse of decodeName in the
    // constructor.
    const std::filesystem::path base = QFile::encodeName(base_->text()).toStdString();
    const checks::CheckOptions options{readAll_->isChecked()};
    findings_->clear();
    progress_->setValue(0);
    summary_->setText(QStringLiteral("Идёт проверка..."));
    // A stopped run leaves stop_ true, so it must be cleared here or the new run would end at
    // once.
    stop_ = false;
    setRunning(true);
    thread_ = QThread::create([this, base, options] {
        checks::CheckCallbacks callbacks;
        callbacks.stopRequested = [this] { return stop_.load(); };
        // Last percentage posted; -1 makes the first call post. It lives on the worker's stack, so
        // the callback may use it only while checkMediumOrImage runs.
        int shown = -1;
        callbacks.progress = [this, &shown](std::int64_t done, std::int64_t total) {
            // Total is clamped to 1 against division by zero; done 37 of total 200 gives 18. A
            // repeated percentage is not posted again, which keeps queued updates to the GUI
            // thread few.
            const int percent = static_cast<int>(done * 100 / std::max<std::int64_t>(total, 1));
            if (percent == shown)
                return;
            shown = percent;
            QMetaObject::invokeMethod(
                progress_, [bar = progress_, percent] { bar->setValue(percent); }, Qt::QueuedConnection);
        };
        image::ImageCheckResult result = image::checkMediumOrImage(diskFolder_, base, options, callbacks);
        QMetaObject::invokeMethod(
            this, [this, result = std::move(result)]() mutable { finish(std::move(result)); }, Qt::QueuedConnection);
    });
    thread_->start();
}

void VerifyDialog::finish(image::ImageCheckResult result)
{
    // finish is posted from inside the thread function before that function returns, so the thread
    // may still be running; wait joins it before delete.
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
    setRunning(false);
    report_ = std::move(result.report);
    // On an image error report_ still takes the result's report, but the tree stays empty and the
    // summary shows only the error text.
    if (result.imageError) {
        summary_->setText(
            QString::fromStdString(image::describeImageError(result.imageError, base_->text().toStdString())));
        return;
    }
    for (const checks::Finding& f : report_.findings) {
        auto* item = new QTreeWidgetItem(findings_);
        item->setText(0, QString::fromStdString(checks::findingLabel(f)));
        // An empty path is shown as a single backslash; tooltips repeat the path and detail
        // columns, which may be too narrow to show them.
        item->setText(1, f.path.empty() ? QStringLiteral("\\") : text::displayText(f.path));
        item->setText(2, QString::fromStdString(checks::findingDetail(f)));
        item->setToolTip(1, item->text(1));
        item->setToolTip(2, item->text(2));
    }
    if (!report_.stopped)
        progress_->setValue(100);
    summary_->setText(QString::fromStdString(checks::summaryLine(report_)));
}

} // namespace verolith::ui
