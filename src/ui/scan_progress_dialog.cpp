/*
 * Shows the progress of a folder or disc scan run by a scan::ScanSession. attach or attachDisc
 * sets the caption and picture, then follow stores the session, shows the moving strip for a
 * folder or the proportional bar for a disc, syncs the three switches with the settings and starts
 * the timer. Each tick, refresh reads the session's TScanInfo counters and stops the timer once
 * the scan is idle. detach does a last refresh and drops the session. The switches and the stop
 * button only emit signals, and "Скрыть" only hides the dialog.
 */
#include "ui/scan_progress_dialog.h"

#include "help/help_topics.h"
#include "scan/scan_session.h"
#include "store/disk_id.h"
#include "text/catalogue_name.h"
#include "ui/help_system.h"

#include <QFile>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace verolith::ui {
namespace {

// The strip's position moves from 0 to 100 in steps of 5, drawn as four blocks 8 px wide with 4 px
// gaps.
constexpr int kStripStep = 5;
constexpr int kStripBlocks = 4;
constexpr int kStripMaximum = 100;
constexpr int kBlockWidth = 8;
constexpr int kBlockGap = 4;
// Milliseconds between refreshes for a folder scan and for a disc scan.
constexpr int kFolderScanInterval = 100;
constexpr int kDiscScanInterval = 300;
const QString kCaption = QStringLiteral("Сканирование диска");

// The prefix, the marker and the longest end of the path whose whole text passes `fits`.
template <typename Fits>
QString elideFront(const QString& prefix, const QString& marker, const QString& path, Fits fits)
{
    // Drops characters from the front one at a time until the text fits. Starting at 1 means the
    // marker always replaces at least one character. If nothing fits, only the prefix and the
    // marker are returned.
    for (qsizetype skip = 1; skip < path.size(); ++skip) {
        QString text = prefix + marker + path.mid(skip);
        if (fits(text))
            return text;
    }
    return prefix + marker;
}

QLabel* addLabel(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

// A volume size of zero or below counts as 100%. Otherwise, for example, 300 scanned bytes of 1200
// give 25.
int scannedPercent(const scan::TScanInfo& info)
{
    if (info.VolumeSize <= 0)
        return 100;
    return static_cast<int>(info.ScannedBytes.load() * 100 / info.VolumeSize);
}

// The whole text is kept when it is at most limit pixels wide; otherwise the front of the path is
// cut and replaced by "../".
QString folderCaption(const QString& path, const QFontMetrics& metrics, int limit)
{
    const QString prefix = QStringLiteral("Папка с файлами: ");
    QString whole = prefix + path;
    if (metrics.horizontalAdvance(whole) <= limit)
        return whole;
    return elideFront(prefix, QStringLiteral("../"), path,
                      [&](const QString& text) { return metrics.horizontalAdvance(text) <= limit; });
}

// Here the text must be strictly narrower than width, and the cut front is marked with "/..".
QString currentFolderCaption(const QString& path, const QFontMetrics& metrics, int width)
{
    const QString prefix = QStringLiteral("Каталог: ");
    QString whole = prefix + path;
    if (metrics.horizontalAdvance(whole) < width)
        return whole;
    return elideFront(prefix, QStringLiteral("/.."), path,
                      [&](const QString& text) { return metrics.horizontalAdvance(text) < width; });
}

MovingStrip::MovingStrip(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mPb_Lbl"));
    setFixedHeight(14);
}

// The position wraps only past 100 + 4×5 = 120, at 125, so the trailing blocks leave the strip
// before it restarts at 0.
void MovingStrip::step()
{
    position_ += kStripStep;
    if (position_ > kStripMaximum + kStripBlocks * kStripStep)
        position_ = 0;
    update();
}

void MovingStrip::reset()
{
    position_ = 0;
    update();
}

void MovingStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setPen(palette().mid().color());
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // The blocks trail the position: the first one ends where the position is.
    const int head = position_ * width() / kStripMaximum;
    for (int block = 0; block < kStripBlocks; ++block) {
        const int right = head - block * (kBlockWidth + kBlockGap);
        QRect area(right - kBlockWidth, 2, kBlockWidth, height() - 4);
        // Clipping to the inner rectangle keeps blocks that are partly outside from painting over
        // the border.
        painter.fillRect(area.intersected(rect().adjusted(1, 1, -1, -1)), palette().highlight());
    }
}

ScanProgressDialog::ScanProgressDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TScanState"));
    setWindowTitle(kCaption);
    setHelpTopic(this, help::kScanTopic);
    setModal(true);

    picture_ = addLabel("ScanObj_Image", this);
    picture_->setPixmap(style()->standardIcon(QStyle::SP_DirIcon).pixmap(32, 32));
    picture_->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    picture_->setMinimumWidth(36);

    group_ = new QGroupBox(this);
    folderLabel_ = addLabel("DiscName_Lbl", group_);
    serialLabel_ = addLabel("Sn_Lbl", group_);
    timeLabel_ = addLabel("ScanTime_Lbl", group_);
    foldersLabel_ = addLabel("ProceedFold_Lbl", group_);
    filesLabel_ = addLabel("ProceedFile_Lbl", group_);
    membersLabel_ = addLabel("ProceedArh_Lbl", group_);
    descriptionsLabel_ = addLabel("ProceedDescr_Lbl", group_);
    currentLabel_ = addLabel("ScannedDir_Lbl", group_);
    strip_ = new MovingStrip(group_);
    bar_ = new QProgressBar(group_);
    bar_->setObjectName(QStringLiteral("Scan_ProgrBar"));
    bar_->setTextVisible(false);
    bar_->setFixedHeight(14);
    bar_->hide();

    // Room for seven-digit counts, so that the columns never run together.
    const QString digits = QStringLiteral(" 0000000");
    const QFontMetrics metrics = foldersLabel_->fontMetrics();
    const std::pair<QLabel*, QString> counterTexts[] = {
        {foldersLabel_, QStringLiteral("Папок:")},     {filesLabel_, QStringLiteral("Файлов:")},
        {membersLabel_, QStringLiteral("В архивах:")}, {descriptionsLabel_, QStringLiteral("Описаний:")},
        {timeLabel_, QStringLiteral("Время: 000:00")},
    };
    // The time label is sized by its own sample text. The counters get room for their caption plus
    // seven digits.
    for (const auto& [label, text] : counterTexts)
        label->setMinimumWidth(metrics.horizontalAdvance(label == timeLabel_ ? text : text + digits));
    auto* counters = new QGridLayout;
    counters->setHorizontalSpacing(12);
    counters->addWidget(foldersLabel_, 0, 0);
    counters->addWidget(filesLabel_, 0, 1);
    counters->addWidget(timeLabel_, 0, 2);
    counters->addWidget(membersLabel_, 1, 0);
    counters->addWidget(descriptionsLabel_, 1, 1);
    auto* groupLayout = new QVBoxLayout(group_);
    groupLayout->setContentsMargins(8, 4, 8, 6);
    groupLayout->setSpacing(3);
    groupLayout->addWidget(folderLabel_);
    groupLayout->addWidget(serialLabel_);
    groupLayout->addLayout(counters);
    groupLayout->addWidget(currentLabel_);
    groupLayout->addWidget(strip_);
    groupLayout->addWidget(bar_);
    serialLabel_->hide();

    auto* top = new QHBoxLayout;
    top->addWidget(picture_);
    top->addWidget(group_, 1);

    auto* buttons = new QHBoxLayout;
    archiveSwitch_ =
        addSwitch("ScanArhive_Sbtn", QStringLiteral("Сканировать архивы"),
                  QIcon::fromTheme(QStringLiteral("package-x-generic"), style()->standardIcon(QStyle::SP_DriveHDIcon)),
                  store::kScanArchive);
    textSwitch_ =
        addSwitch("ScanText_SBtn", QStringLiteral("Сканировать все текстовые описания"),
                  QIcon::fromTheme(QStringLiteral("text-x-generic"), style()->standardIcon(QStyle::SP_FileIcon)),
                  store::kSaveAllTxtDescr);
    thumbnailSwitch_ = addSwitch(
        "ScanThumb_SBtn", QStringLiteral("Сканировать эскизы для картинок и фотографий"),
        QIcon::fromTheme(QStringLiteral("image-x-generic"), style()->standardIcon(QStyle::SP_FileDialogContentsView)),
        store::kScanThumbnails);
    for (QToolButton* button : {archiveSwitch_, textSwitch_, thumbnailSwitch_})
        buttons->addWidget(button);
    buttons->addStretch(1);
    auto* hide = new QPushButton(QStringLiteral("Скрыть"), this);
    hide->setObjectName(QStringLiteral("Hide_Btn"));
    auto* stop = new QPushButton(QStringLiteral("Прервать"), this);
    stop->setObjectName(QStringLiteral("Break_Btn"));
    hide->setAutoDefault(false);
    stop->setAutoDefault(false);
    buttons->addWidget(hide);
    buttons->addWidget(stop);
    // Hide only rejects, so the scan goes on, and showing the dialog again restarts the refresh
    // timer.
    connect(hide, &QPushButton::clicked, this, &QDialog::reject);
    connect(stop, &QPushButton::clicked, this, &ScanProgressDialog::stopRequested);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(top);
    layout->addLayout(buttons);
    resize(397, 169);

    timer_ = new QTimer(this);
    timer_->setInterval(kFolderScanInterval);
    connect(timer_, &QTimer::timeout, this, &ScanProgressDialog::refresh);
}

// A switch does not change the settings itself. It emits switchToggled with its setting index and
// the new state.
QToolButton* ScanProgressDialog::addSwitch(const char* name, const QString& hint, const QIcon& icon,
                                           store::SettingIndex setting)
{
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setIcon(icon);
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    connect(button, &QToolButton::toggled, this, [this, setting](bool on) { emit switchToggled(setting, on); });
    return button;
}

void ScanProgressDialog::attach(scan::ScanSession* session, const QString& folder, const store::Settings& settings)
{
    // The folder caption is fitted to 249 px, and the full path goes into the tooltip.
    folderLabel_->setText(folderCaption(folder, folderLabel_->fontMetrics(), 249));
    folderLabel_->setToolTip(folder);
    serialLabel_->hide(); // a folder has no serial number
    picture_->setPixmap(style()->standardIcon(QStyle::SP_DirIcon).pixmap(32, 32));
    follow(session, settings, false);
}

void ScanProgressDialog::attachDisc(scan::ScanSession* session, const store::Settings& settings)
{
    const scan::TScanInfo& info = session->info();
    folderLabel_->setText(QStringLiteral("Диск: ") + text::displayText(info.VolLabel));
    folderLabel_->setToolTip({});
    serialLabel_->setText(QStringLiteral("Сер.№: ") + QString::fromStdString(store::formatSerialDiskId(info.DiskId)));
    serialLabel_->show();
    // The disc's own icon from its "autorun.inf", else the drive's.
    QPixmap icon;
    const std::string& large = session->discIcons().large;
    // If there is no icon data or it fails to decode as ICO, the standard CD drive icon is used.
    if (large.empty()
        || !icon.loadFromData(reinterpret_cast<const uchar*>(large.data()), static_cast<uint>(large.size()), "ICO"))
        icon = style()->standardIcon(QStyle::SP_DriveCDIcon).pixmap(32, 32);
    picture_->setPixmap(icon);
    follow(session, settings, true);
}

// Must follow attach or attachDisc, which set the captions. The switch signals are blocked so that
// restoring their state from the settings is not reported as a user toggle.
void ScanProgressDialog::follow(scan::ScanSession* session, const store::Settings& settings, bool disc)
{
    session_ = session;
    disc_ = disc;
    strip_->setVisible(!disc);
    bar_->setVisible(disc);
    bar_->setValue(0);
    currentLabel_->clear();
    strip_->reset();
    const QSignalBlocker a(archiveSwitch_), t(textSwitch_), p(thumbnailSwitch_);
    archiveSwitch_->setChecked(settings.isOn(store::kScanArchive));
    textSwitch_->setChecked(settings.isOn(store::kSaveAllTxtDescr));
    thumbnailSwitch_->setChecked(settings.isOn(store::kScanThumbnails));
    timer_->setInterval(disc ? kDiscScanInterval : kFolderScanInterval);
    timer_->start();
    // Refreshes at once so the counters show before the first tick.
    refresh();
}

void ScanProgressDialog::detach()
{
    // A last refresh records the final counts. A disc bar is then filled, and the title loses its
    // percentage.
    if (session_)
        refresh();
    session_ = nullptr;
    timer_->stop();
    strip_->reset();
    if (disc_)
        bar_->setValue(bar_->maximum());
    setWindowTitle(kCaption);
}

void ScanProgressDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Restarts the timer and refreshes at once, so the dialog shows current counts when it appears
    // again after being hidden.
    if (session_) {
        timer_->start();
        refresh();
    }
}

void ScanProgressDialog::refresh()
{
    if (!session_)
        return;
    const scan::TScanInfo& info = session_->info();
    // Once the session reports idle, the timer stops but the session is kept until detach.
    if (info.Idle) {
        timer_->stop();
        return;
    }
    if (disc_) {
        const int percent = scannedPercent(info);
        // The bar's maximum is its width in pixels, so one unit is one pixel. For example, with a
        // 300 px bar and 600 of 1200 bytes scanned, the value is 150, capped at the maximum.
        bar_->setMaximum(std::max(bar_->width(), 1));
        bar_->setValue(info.VolumeSize > 0 ? static_cast<int>(std::min<std::int64_t>(
                           info.ScannedBytes.load() * bar_->maximum() / info.VolumeSize, bar_->maximum()))
                                           : 0);
        setWindowTitle(kCaption + QStringLiteral(" - %1%").arg(percent));
    } else {
        strip_->step();
    }
    // The room left for the current folder: the group's width minus the label's x and 18 px.
    const int width = group_->width() - 18 - currentLabel_->x();
    // The folder comes as bytes in the local file name encoding, which decodeName converts to a
    // QString.
    const QString folder = QFile::decodeName(QByteArray::fromStdString(info.currentFolder()));
    currentLabel_->setText(currentFolderCaption(folder, currentLabel_->fontMetrics(), width));
    filesLabel_->setText(QStringLiteral("Файлов: %1").arg(info.FileCounter.load()));
    foldersLabel_->setText(QStringLiteral("Папок: %1").arg(info.FolderCount.load()));
    descriptionsLabel_->setText(QStringLiteral("Описаний: %1").arg(info.DescrCount.load()));
    membersLabel_->setText(QStringLiteral("В архивах: %1").arg(info.MemberCount.load()));
    timeLabel_->setText(QStringLiteral("Время: ")
                        + QString::fromStdString(scan::formatElapsed(scan::tickCount() - info.StartTick.load())));
}

} // namespace verolith::ui
