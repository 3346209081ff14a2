/*
 * Builds a two-tab settings dialog whose controls mirror store::Settings. Check boxes made through
 * addCheck map one-to-one to indexed settings. Spin boxes, the thumbnail filters and the
 * archive-kind list are read and written field by field. loadControls fills every control from the
 * settings in memory, both when the dialog is built and each time it is shown, so edits left after
 * Cancel are discarded. storeControls copies the controls back, apply follows it with the applied
 * callback, and OK applies and then closes.
 */
#include "ui/options_dialog.h"

#include "archive/extra_archive_kinds.h"
#include "help/help_topics.h"
#include "text/codepage.h"
#include "ui/help_system.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include <array>
#include <string_view>
#include <vector>

namespace verolith::ui {

namespace {

// The archive kinds as the check list shows them; the spaces are part of the stored text.
constexpr std::array<const char*, 5> kArchiveKinds{"SFX (*.exe)", "Rar  (*.rar)", "Zip  (*.zip)", "Cab (*.cab)",
                                                   "Arj   (*.arj)"};

// Bits of ThumbnailParams::filterFlags, one per filter check box, so checking the size and width
// filters stores 4 + 2 = 6; loadControls tests each bit on its own.
enum ThumbnailFilter { kHeightFilter = 1, kWidthFilter = 2, kSizeFilter = 4 };

// Spin box with a name, range and step, owned by parent; its value is left to loadControls.
QSpinBox* spin(QWidget* parent, const char* name, int minimum, int maximum, int step)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(minimum, maximum);
    box->setSingleStep(step);
    return box;
}

// Group box made without a parent; it becomes owned once buildScanPage adds it to the stacked
// widget.
QGroupBox* groupBox(const QString& caption, const char* name)
{
    auto* box = new QGroupBox(caption);
    box->setObjectName(QLatin1String(name));
    return box;
}

} // namespace

// loadControls runs last because it touches every control; the settings reference must outlive the
// dialog, since storeControls writes through it.
OptionsDialog::OptionsDialog(store::Settings& settings, std::function<void()> applied, HelpSystem* help,
                             QWidget* parent)
    : QDialog(parent), settings_(settings), applied_(std::move(applied))
{
    setObjectName(QStringLiteral("TOptions"));
    setWindowTitle(QStringLiteral("Настройка"));
    setHelpTopic(this, help::kSettingsTopic);

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("Options_PageControl"));
    // Tab 0 is the scan page; showEvent relies on that index to give focus to the group list.
    pages_->addTab(buildScanPage(), QStringLiteral("Сканирование"));
    pages_->addTab(buildViewPage(), QStringLiteral("Вид"));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Ok_Btn"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("Cancel_Btn"));
    cancel->setAutoDefault(false);
    auto* applyButton = new QPushButton(QStringLiteral("Применить"), this);
    applyButton->setObjectName(QStringLiteral("Apply_Btn"));
    applyButton->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(applyButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_, 1);
    layout->addLayout(buttons);

    // OK stores the controls and runs the callback before closing, so the settings are applied as
    // well as the dialog accepted.
    connect(ok, &QPushButton::clicked, this, [this] {
        apply();
        accept();
    });
    // Cancel stores nothing; the controls keep the edits until showEvent reloads them on the next
    // show.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(applyButton, &QPushButton::clicked, this, &OptionsDialog::apply);
    // Context help is installed only when a help system is given; the dialog's own help topic was
    // set above either way.
    if (help)
        installContextHelp(this, *help);
    loadControls();
}

// Every check box made here is recorded in checks_ with its setting index, so loadControls and
// storeControls handle it with no further code; settings outside the indexed table must not go
// through it.
QCheckBox* OptionsDialog::addCheck(QWidget* parent, const char* name, const QString& text, store::SettingIndex setting)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    checks_.emplace_back(box, setting);
    return box;
}

QWidget* OptionsDialog::buildScanPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Scan_Sheet"));
    groupList_ = new QListWidget(page);
    groupList_->setObjectName(QStringLiteral("GroupSettings_Lb"));
    groupList_->addItems({QStringLiteral("Общие"), QStringLiteral("Мультимедиа"), QStringLiteral("Графика"),
                          QStringLiteral("Документы"), QStringLiteral("Архивы"), QStringLiteral("Эскизы")});
    // The fixed width fits the longest group name, both frame edges and a 16-pixel margin, so the
    // stack beside it takes all the remaining space.
    groupList_->setFixedWidth(groupList_->sizeHintForColumn(0) + 2 * groupList_->frameWidth() + 16);
    groupBoxes_ = new QStackedWidget(page);
    groupBoxes_->setObjectName(QStringLiteral("GroupBoxes_Stack"));

    // 1: general.
    QGroupBox* general = groupBox(QStringLiteral("Общие параметры сканирования"), "General_GrBox");
    auto* generalLayout = new QVBoxLayout(general);
    generalLayout->addWidget(addCheck(general, "ScanUnknownCD_Chb",
                                      QStringLiteral("Предлагать сканировать незнакомые диски"),
                                      store::kScanUnknownCD));
    generalLayout->addWidget(
        addCheck(general, "SaveICOInBD_Chb", QStringLiteral("Сохранять иконки файлов в базе"), store::kSaveIcoInBase));
    generalLayout->addWidget(
        addCheck(general, "SaveDescription_Chb", QStringLiteral("Сохранять файлы описаний"), store::kSaveDescription));
    generalLayout->addWidget(addCheck(general, "ScanExe_Chb",
                                      QStringLiteral("Сохранять описания для исполняемых файлов (*.exe, *.dll)"),
                                      store::kScanExe));
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(new QLabel(QStringLiteral("Предел размера файла описания"), general));
    // Limit in kilobytes, 1 to 32; addDescription in the properties dialog clamps the stored value
    // to the same range.
    maxDescr_ = spin(general, "MaxDescriptionSize_SpEdit", 1, 32, 1);
    sizeRow->addWidget(maxDescr_);
    sizeRow->addWidget(new QLabel(QStringLiteral("Кб"), general));
    sizeRow->addStretch(1);
    generalLayout->addLayout(sizeRow);
    // Not made through addCheck: these two are loaded and stored field by field in loadControls
    // and storeControls.
    contentHashes_ =
        new QCheckBox(QStringLiteral("Сохранять хеши содержимого файлов (поиск дубликатов, проверка дисков)"), general);
    contentHashes_->setObjectName(QStringLiteral("ContentHashes_Chb"));
    generalLayout->addWidget(contentHashes_);
    fastRescan_ =
        new QCheckBox(QStringLiteral("Не читать заново неизменённые файлы при повторном сканировании"), general);
    fastRescan_->setObjectName(QStringLiteral("FastRescan_Chb"));
    generalLayout->addWidget(fastRescan_);
    generalLayout->addStretch(1);

    // 2: multimedia.
    QGroupBox* media = groupBox(QStringLiteral("Мультимедиа"), "Media_GrBox");
    auto* mediaLayout = new QVBoxLayout(media);
    mediaLayout->addWidget(
        addCheck(media, "ScanID3Tag_Chb", QStringLiteral("Сканировать ID3-теги из MP3"), store::kScanId3Tag));
    mediaLayout->addWidget(
        addCheck(media, "ScanAVI_Chb", QStringLiteral("Сканировать информацию из AVI файлов"), store::kScanAvi));
    mediaLayout->addStretch(1);

    // 3: pictures.
    QGroupBox* pictures = groupBox(QStringLiteral("Графика"), "Graphics_GrBox");
    auto* picturesLayout = new QVBoxLayout(pictures);
    QCheckBox* scanPict = addCheck(
        pictures, "ScanPict_Chb",
        QStringLiteral("Сканировать информацию о графических файлах (*.bmp, *.jpg, *.jpeg, *.gif, *.png, *.tiff)"),
        store::kScanPict);
    picturesLayout->addWidget(scanPict);
    picturesLayout->addWidget(addCheck(pictures, "ScanAdvancedJpegInfo_Chb",
                                       QStringLiteral("Сканировать подробную информацию о фотографиях JPEG"),
                                       store::kScanJpeg));
    picturesLayout->addStretch(1);

    // 4: documents; the HTML box is kept but never shown, as before.
    QGroupBox* documents = groupBox(QStringLiteral("Документы"), "Documents_GrBox");
    auto* documentsLayout = new QVBoxLayout(documents);
    documentsLayout->addWidget(addCheck(documents, "SaveAllTxtDescr_Chb",
                                        QStringLiteral("Сохранять все текстовые файлы в качестве описаний"),
                                        store::kSaveAllTxtDescr));
    // Not added to any layout, but still registered in checks_, so its stored value is read into
    // it and written back unchanged.
    QCheckBox* html =
        addCheck(documents, "ScanHTML_Chb", QStringLiteral("Сохранять описание для файлов HTML"), store::kScanHtml);
    html->hide();
    documentsLayout->addStretch(1);

    // 5: archives.
    QGroupBox* archives = groupBox(QStringLiteral("Архивы"), "Archives_GrBox");
    auto* archivesLayout = new QVBoxLayout(archives);
    scanArchive_ = addCheck(archives, "ScanArchive_Chb", QStringLiteral("Сканировать архивы:"), store::kScanArchive);
    archiveKinds_ = new QListWidget(archives);
    archiveKinds_->setObjectName(QStringLiteral("ArhType_ChLb"));
    archiveKinds_->setViewMode(QListView::IconMode);
    archiveKinds_->setFlow(QListView::LeftToRight);
    archiveKinds_->setWrapping(true);
    archiveKinds_->setResizeMode(QListView::Adjust);
    archiveKinds_->setMovement(QListView::Static);
    // The five kinds of the stored kinds list, then the kinds read through libarchive,
    // which are stored in a list of their own.
    std::vector<QString> kindTexts;
    // Order matters: the first kArchiveKinds.size() items belong to settings_.archiveKinds and the
    // rest to extraArchiveKinds, and loadControls and storeControls split the list at that same
    // index.
    for (const char* kind : kArchiveKinds)
        kindTexts.push_back(QString::fromLatin1(kind));
    for (std::string_view kind : archive::kExtraArchiveKindItems)
        kindTexts.push_back(QString::fromLatin1(kind.data(), static_cast<qsizetype>(kind.size())));
    for (const QString& kind : kindTexts) {
        auto* item = new QListWidgetItem(kind, archiveKinds_);
        // Checkable but not selectable; only the check state carries the setting.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // Four columns, as wide as the widest item.
    int widest = 0;
    for (int i = 0; i < archiveKinds_->count(); ++i)
        widest = std::max(widest, archiveKinds_->fontMetrics().horizontalAdvance(archiveKinds_->item(i)->text()));
    // Each grid cell is the widest text plus 40 pixels wide and one text line plus 10 pixels high,
    // so a widest text of 80 pixels gives 120-pixel cells.
    archiveKinds_->setGridSize(QSize(widest + 40, archiveKinds_->fontMetrics().height() + 10));
    // Four columns exactly: a wider box would lay the kinds out in more, a scroll bar
    // in fewer.
    archiveKinds_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    archiveKinds_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Four cells plus both frames and 4 pixels of slack: with 120-pixel cells, 480 plus the frames
    // plus 4; the height likewise fits two rows.
    archiveKinds_->setFixedWidth(4 * (widest + 40) + 2 * archiveKinds_->frameWidth() + 4);
    archiveKinds_->setFixedHeight(2 * (archiveKinds_->fontMetrics().height() + 10) + 2 * archiveKinds_->frameWidth()
                                  + 4);
    archivesLayout->addWidget(scanArchive_);
    archivesLayout->addWidget(archiveKinds_);
    archivesLayout->addStretch(1);
    // Both master check boxes drive updateEnabled; loadControls also calls it, because setChecked
    // emits toggled only when the state changes.
    connect(scanArchive_, &QCheckBox::toggled, this, &OptionsDialog::updateEnabled);

    // 6: thumbnails.
    QGroupBox* thumbs = groupBox(QStringLiteral("Эскизы"), "Thumbnails_GrBox");
    auto* thumbsLayout = new QVBoxLayout(thumbs);
    scanThumbnails_ = addCheck(thumbs, "ScanThum_chb", QStringLiteral("Сканировать эскизы для картинок и фотографий"),
                               store::kScanThumbnails);
    thumbsLayout->addWidget(scanThumbnails_);
    thumbnailControls_ = new QWidget(thumbs);
    auto* grid = new QGridLayout(thumbnailControls_);
    // The left margin indents the thumbnail options under their master check box.
    grid->setContentsMargins(18, 0, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Размер:"), thumbnailControls_), 0, 0);
    // Thumbnail size from 32 to 256 in steps of 32.
    thumbSize_ = spin(thumbnailControls_, "ThumSize_spin", 32, 256, 32);
    grid->addWidget(thumbSize_, 0, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("Качество:"), thumbnailControls_), 1, 0);
    auto* qualityBox = new QGridLayout;
    qualityValue_ = new QLabel(thumbnailControls_);
    qualityValue_->setObjectName(QStringLiteral("Quality_Lbl"));
    qualityValue_->setAlignment(Qt::AlignCenter);
    quality_ = new QSlider(Qt::Horizontal, thumbnailControls_);
    quality_->setObjectName(QStringLiteral("Thums_Quality_scroll"));
    quality_->setRange(0, 100);
    quality_->setPageStep(10);
    quality_->setTickInterval(5);
    quality_->setTickPosition(QSlider::TicksBelow);
    qualityBox->addWidget(qualityValue_, 0, 1);
    qualityBox->addWidget(new QLabel(QStringLiteral("Низшее"), thumbnailControls_), 1, 0);
    qualityBox->addWidget(quality_, 1, 1);
    qualityBox->addWidget(new QLabel(QStringLiteral("Лучшее"), thumbnailControls_), 1, 2);
    grid->addLayout(qualityBox, 1, 1, 1, 2);
    filterSize_ = new QCheckBox(QStringLiteral("Минимальный размер файла, Кб"), thumbnailControls_);
    filterSize_->setObjectName(QStringLiteral("FilterThumSize_chb"));
    minFileSize_ = spin(thumbnailControls_, "FilterThumSize_spin", 1, 9999, 10);
    filterHeight_ = new QCheckBox(QStringLiteral("Минимальная высота рисунка (в пикселях)"), thumbnailControls_);
    filterHeight_->setObjectName(QStringLiteral("FilterThumHeight_chb"));
    minHeight_ = spin(thumbnailControls_, "FilterThumHeight_spin", 1, 9999, 20);
    filterWidth_ = new QCheckBox(QStringLiteral("Минимальная ширина рисунка (в пикселях)"), thumbnailControls_);
    filterWidth_->setObjectName(QStringLiteral("FilterThumWidth_chb"));
    minWidth_ = spin(thumbnailControls_, "FilterThumWidth_spin", 1, 9999, 20);
    grid->addWidget(filterSize_, 2, 0, 1, 2);
    grid->addWidget(minFileSize_, 2, 2);
    grid->addWidget(filterHeight_, 3, 0, 1, 2);
    grid->addWidget(minHeight_, 3, 2);
    grid->addWidget(filterWidth_, 4, 0, 1, 2);
    grid->addWidget(minWidth_, 4, 2);
    grid->setColumnStretch(1, 1);
    thumbsLayout->addWidget(thumbnailControls_);
    thumbsLayout->addStretch(1);
    connect(scanThumbnails_, &QCheckBox::toggled, this, &OptionsDialog::updateEnabled);
    // The label follows the slider as it moves; loadControls also sets it directly, since setValue
    // emits valueChanged only when the value changes.
    connect(quality_, &QSlider::valueChanged, qualityValue_, qOverload<int>(&QLabel::setNum));

    // The stack order must match the group list rows above, because the list's current row is used
    // directly as the stack index.
    for (QGroupBox* box : {general, media, pictures, documents, archives, thumbs})
        groupBoxes_->addWidget(box);
    connect(groupList_, &QListWidget::currentRowChanged, groupBoxes_, &QStackedWidget::setCurrentIndex);
    // Row 0 is selected after the connection exists, so the stack shows the general group.
    groupList_->setCurrentRow(0);

    auto* layout = new QHBoxLayout(page);
    layout->addWidget(groupList_);
    layout->addWidget(groupBoxes_, 1);
    return page;
}

QWidget* OptionsDialog::buildViewPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("View_Sheet"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(addCheck(page, "ShowFilePanelGrid_Chb", QStringLiteral("Показывать сетку на файловых панелях"),
                               store::kShowFilePanelGrid));
    layout->addWidget(addCheck(page, "ShowCDListGrid_Chb", QStringLiteral("Показывать сетку в списке дисков"),
                               store::kShowCDListGrid));
    layout->addWidget(addCheck(page, "FilePanelRowSelect_Chb", QStringLiteral("Выделять строку целиком"),
                               store::kFilePanelRowSelect));
    layout->addWidget(addCheck(page, "FileTreeGrid_Chb", QStringLiteral("Показывать сетку в структуре каталогов"),
                               store::kFileTreeGrid));
    layout->addWidget(addCheck(page, "TwoColorMode_Chb",
                               QStringLiteral("Использовать два цвета при отображении списков"), store::kTwoColorMode));
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(new QLabel(QStringLiteral("Размер эскизов при отображении"), page));
    // Display size of thumbnails from 32 to 256 in steps of 16.
    viewSize_ = spin(page, "ThumViewSize_spin", 32, 256, 16);
    sizeRow->addWidget(viewSize_);
    sizeRow->addStretch(1);
    layout->addLayout(sizeRow);
    interpolate_ = new QCheckBox(QStringLiteral("Интерполировать эскизы при отображении"), page);
    interpolate_->setObjectName(QStringLiteral("InterpolateThums_chb"));
    layout->addWidget(interpolate_);
    layout->addStretch(1);
    return page;
}

// Reloads on every show, so the dialog opens with the settings now in memory and drops edits kept
// after Cancel; focus goes to the group list only when the scan tab is current.
void OptionsDialog::showEvent(QShowEvent* event)
{
    loadControls();
    QDialog::showEvent(event);
    if (pages_->currentIndex() == 0)
        groupList_->setFocus();
}

// Sets every control, matching archive items by their text, and ends with updateEnabled so the
// dependent controls follow the loaded master boxes.
void OptionsDialog::loadControls()
{
    for (auto& [box, setting] : checks_)
        box->setChecked(settings_.isOn(setting));
    maxDescr_->setValue(settings_[store::kMaxDescrSize]);
    contentHashes_->setChecked(settings_.extra.contentHashes);
    fastRescan_->setChecked(settings_.extra.fastRescan);
    const store::ThumbnailParams& thumbs = settings_.thumbnails;
    thumbSize_->setValue(thumbs.size);
    quality_->setValue(thumbs.quality);
    qualityValue_->setNum(thumbs.quality);
    minFileSize_->setValue(thumbs.minFileSize);
    minHeight_->setValue(thumbs.minHeight);
    minWidth_->setValue(thumbs.minWidth);
    filterSize_->setChecked((thumbs.filterFlags & kSizeFilter) != 0);
    filterHeight_->setChecked((thumbs.filterFlags & kHeightFilter) != 0);
    filterWidth_->setChecked((thumbs.filterFlags & kWidthFilter) != 0);
    viewSize_->setValue(thumbs.viewSize);
    interpolate_->setChecked(thumbs.interpolate);
    for (int i = 0; i < archiveKinds_->count(); ++i) {
        QListWidgetItem* item = archiveKinds_->item(i);
        // Items before the kArchiveKinds boundary are looked up in archiveKinds and the rest in
        // extraArchiveKinds; the item text in Latin-1, spaces included, is the key.
        const std::string& list =
            i < static_cast<int>(kArchiveKinds.size()) ? settings_.archiveKinds : settings_.extraArchiveKinds;
        const bool listed = store::archiveKindListed(list, item->text().toLatin1().toStdString());
        item->setCheckState(listed ? Qt::Checked : Qt::Unchecked);
    }
    updateEnabled();
}

void OptionsDialog::storeControls()
{
    // Each registered check box is stored as 1 or 0.
    for (auto& [box, setting] : checks_)
        settings_[setting] = box->isChecked() ? 1 : 0;
    settings_[store::kMaxDescrSize] = maxDescr_->value();
    settings_.extra.contentHashes = contentHashes_->isChecked();
    settings_.extra.fastRescan = fastRescan_->isChecked();
    store::ThumbnailParams& thumbs = settings_.thumbnails;
    thumbs.size = thumbSize_->value();
    thumbs.quality = quality_->value();
    thumbs.minFileSize = minFileSize_->value();
    thumbs.minHeight = minHeight_->value();
    thumbs.minWidth = minWidth_->value();
    // Rebuilt from the three boxes alone, so any other bits that filterFlags held are dropped.
    thumbs.filterFlags = (filterSize_->isChecked() ? kSizeFilter : 0) + (filterWidth_->isChecked() ? kWidthFilter : 0)
                         + (filterHeight_->isChecked() ? kHeightFilter : 0);
    thumbs.viewSize = viewSize_->value();
    thumbs.interpolate = interpolate_->isChecked();
    // Each checked kind preceded by a comma, as the list has always been written.
    std::string kinds;
    std::string extraKinds;
    for (int i = 0; i < archiveKinds_->count(); ++i) {
        if (archiveKinds_->item(i)->checkState() != Qt::Checked)
            continue;
        const std::string text = archiveKinds_->item(i)->text().toLatin1().toStdString();
        // Example: Rar and Zip checked give ",Rar  (*.rar),Zip  (*.zip)", while two extra kinds A
        // and B give "A,B" with no leading comma.
        if (i < static_cast<int>(kArchiveKinds.size()))
            kinds += "," + text;
        else
            extraKinds += (extraKinds.empty() ? "" : ",") + text;
    }
    // Both lists are replaced whole, so an unchecked kind disappears from them.
    settings_.archiveKinds = kinds;
    settings_.extraArchiveKinds = extraKinds;
}

void OptionsDialog::updateEnabled()
{
    // Only the enabled state changes; the values of disabled controls stay and are still stored.
    archiveKinds_->setEnabled(scanArchive_->isChecked());
    thumbnailControls_->setEnabled(scanThumbnails_->isChecked());
}

void OptionsDialog::apply()
{
    // Stores before the callback, so the callback sees the new values; a null callback is skipped.
    storeControls();
    if (applied_)
        applied_();
}

} // namespace verolith::ui
