/*
 * Shows and edits the properties either of one catalogued disk or of a selection of files. Both
 * pages are built once, and showPage leaves only the active tab visible. showDisk fills the disk
 * page from the disk list and the data folder, and accept writes it back through acceptDisk under
 * a catalogue lock. showFiles fills the file page and, for a single numbered object, lists its
 * named descriptions, kept as entries "<number>_<name>" in the disk's descr.fld container. Toolbar
 * actions, keys and row changes edit these entries through changeDescriptions, while modified_ and
 * loading_ decide when unsaved memo text is offered for saving.
 */
#include "ui/properties_dialog.h"

#include "help/help_topics.h"
#include "store/container_change.h"
#include "store/disk_details.h"
#include "store/disk_id.h"
#include "store/disk_info.h"
#include "store/indexed_container.h"
#include "text/catalogue_name.h"
#include "text/codepage.h"
#include "ui/description_panel.h"
#include "ui/disk_images.h"
#include "ui/display_format.h"
#include "ui/file_type_names.h"
#include "ui/help_system.h"
#include "ui/icon_library.h"
#include "ui/input_box.h"
#include "ui/main_window.h"
#include "ui/memo_text.h"
#include "ui/thumbnail_tile.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace verolith::ui {

namespace {

// Offered in an editable box, so a maker not in the list can still be typed; the last item stands
// for unknown or other.
const char* const kMakers[] = {
    "Digitex", "Emtec (BASF)", "Fuji",     "Memorex", "MiREX", "Philips",  "Rikoh",
    "Samsung", "SKC",          "SmartBuy", "Sony",    "TDK",   "Verbatim", "[неизвестный/другой]"};
// Name, "$" and the colour as blue, green, red; the last item means no colour.
const char* const kColours[] = {"Красный$0000FF", "Оранжевый$0088FF", "Жёлтый$00FFFF",     "Зелёный$00FF00",
                                "Голубой$FF9955", "Синий$FF0000",     "Фиолетовый$AA00FF", "Серый$808080",
                                "Белый$FFFFFF",   "Черный$00000",     "[Недоступен]$"};
// The disc types a disc is offered; a scanned folder's type is "Папка".
constexpr int kDiscTypeChoices = 8;

const QString kNameExists = QStringLiteral("Описание с данным именем существует, введите другое имя!");

// Text before the first '$', so "Синий$FF0000" gives "Синий"; text without '$' comes back whole.
QString namePart(const QString& colourItem) { return colourItem.section(QLatin1Char('$'), 0, 0); }

// A 16 by 12 swatch of the item's colour. The digits after '$' are read as hex blue-green-red with
// red in the low byte, so "0000FF" fills red 255, green 0, blue 0. Empty or non-hex digits give a
// transparent swatch, as the last item has.
QPixmap colourSwatch(const QString& colourItem)
{
    QPixmap swatch(16, 12);
    const QString digits = colourItem.section(QLatin1Char('$'), 1);
    bool ok = false;
    const uint bgr = digits.toUInt(&ok, 16);
    if (!ok || digits.isEmpty()) {
        swatch.fill(Qt::transparent);
        return swatch;
    }
    swatch.fill(QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)));
    // The temporary painter ends with this statement, so the default-pen outline along the edges
    // is finished before the pixmap is returned.
    QPainter(&swatch).drawRect(0, 0, 15, 11);
    return swatch;
}

// Lower-cased extension with its dot, as stored text, so "Photo.JPG" gives ".jpg". It is empty
// when there is no dot, or when a backslash or ':' comes after the last dot, as in "v1.2\readme".
std::string lowerExtension(std::string_view name)
{
    const size_t dot = name.rfind('.');
    const size_t separator = name.find_last_of("\\:");
    if (dot == std::string_view::npos || (separator != std::string_view::npos && separator > dot))
        return {};
    return text::toCp1251(text::fromCp1251(name.substr(dot)).toLower());
}

// A name or path for display: archive markers gone, doubled backslashes single.
QString cleanPath(std::string_view stored)
{
    QString shown = text::displayText(stored);
    shown.remove(QLatin1Char('|'));
    // Loops because one pass of replace turns four backslashes into two; the next pass brings them
    // down to one.
    while (shown.contains(QStringLiteral("\\\\")))
        shown.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    return shown;
}

QLabel* caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QLineEdit* readOnlyLine(const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    return edit;
}

// Icons are drawn at 32 by 32, the size of the fixed icon labels.
QPixmap iconPixmap(const QIcon& icon) { return icon.pixmap(32, 32); }

} // namespace

// Folder line for a catalogue path. For a scanned folder the path continues the folder's own
// location from VolLabel with '/' separators, so label "/data/" and path \root\a\b give
// "/data/a/b". For a disc the line is rooted at a backslash, giving \a\b, or a lone backslash for
// the root.
QString folderLineText(const store::TCDInfo& disk, std::string_view catalogPath)
{
    QStringList parts = cleanPath(catalogPath).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    // The first component is the listing's root, which the disk's own place replaces.
    if (!parts.isEmpty())
        parts.removeFirst();
    if (disk.Kind == store::kFolderKind) {
        QString root = text::displayText(disk.VolLabel);
        // Trailing slashes are trimmed while keeping at least one character, so "/data/" becomes
        // "/data".
        while (root.size() > 1 && root.endsWith(QLatin1Char('/')))
            root.chop(1);
        return parts.isEmpty() ? root : root + QLatin1Char('/') + parts.join(QLatin1Char('/'));
    }
    return QLatin1Char('\\') + parts.join(QLatin1Char('\\'));
}

// Both pages are built up front and last as long as the dialog; showDisk and showFiles each choose
// which page is seen.
PropertiesDialog::PropertiesDialog(PropertiesContext context, QWidget* parent)
    : QDialog(parent), context_(std::move(context))
{
    setObjectName(QStringLiteral("TProp"));
    setWindowTitle(QStringLiteral("Свойства объекта"));
    setHelpTopic(this, help::kPropertiesTopic);

    // One page at a time, its tab naming what the dialog shows.
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PropPages"));
    pages_->addTab(buildDiskPage(), QStringLiteral("Информация о диске"));
    pages_->addTab(buildFilePage(), QStringLiteral("Информация о файлах"));

    auto* ok = new QPushButton(QStringLiteral("Готово"), this);
    ok->setObjectName(QStringLiteral("Ok_Btn"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("Cancel_Btn"));
    cancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_, 1);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &PropertiesDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Ctrl+Enter in a memo acts as OK.
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, &PropertiesDialog::accept);
    }
    // F8 rereads the current description in its DOS form; see showAsDos.
    auto* dos = new QShortcut(QKeySequence(Qt::Key_F8), this);
    connect(dos, &QShortcut::activated, this, &PropertiesDialog::showAsDos);
    if (context_.help)
        installContextHelp(this, *context_.help);
}

// Hides every tab but index, so the dialog looks like a single page whose tab names what it shows.
void PropertiesDialog::showPage(int index)
{
    for (int i = 0; i < pages_->count(); ++i)
        pages_->setTabVisible(i, i == index);
    pages_->setCurrentIndex(index);
}

QWidget* PropertiesDialog::buildDiskPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("DiskInfo_Sheet"));
    page->setToolTip({});
    discIcon_ = new QLabel(page);
    discIcon_->setObjectName(QStringLiteral("DiscIcon_Image"));
    discIcon_->setFixedSize(32, 32);
    // The only editable line among the disk facts; label, serial and size are display only.
    discName_ = new QLineEdit(page);
    discName_->setObjectName(QStringLiteral("DiscName_Edit"));
    discLabel_ = readOnlyLine("DiscLabel_Edit", page);
    serial_ = new QLabel(page);
    serial_->setObjectName(QStringLiteral("Sn_Static"));
    serial_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    busy_ = new QLabel(page);
    busy_->setObjectName(QStringLiteral("Busy_Static"));

    auto* facts = new QGridLayout;
    facts->addWidget(discIcon_, 0, 0, 2, 1, Qt::AlignTop);
    facts->addWidget(caption(QStringLiteral("Название:"), page), 0, 1);
    facts->addWidget(discName_, 0, 2);
    facts->addWidget(caption(QStringLiteral("Метка:"), page), 1, 1);
    facts->addWidget(discLabel_, 1, 2);
    facts->addWidget(caption(QStringLiteral("Серийный номер:"), page), 2, 1);
    facts->addWidget(serial_, 2, 2);
    facts->addWidget(caption(QStringLiteral("Занято:"), page), 3, 1);
    facts->addWidget(busy_, 3, 2);
    facts->setColumnStretch(2, 1);

    advanced_ = new QGroupBox(QStringLiteral("Носитель"), page);
    advanced_->setObjectName(QStringLiteral("AdvProp"));
    producer_ = new QComboBox(advanced_);
    producer_->setObjectName(QStringLiteral("Producer_Cb"));
    // Editable, so a maker outside the list can be typed; acceptDisk stores whatever text is
    // current.
    producer_->setEditable(true);
    for (const char* maker : kMakers)
        producer_->addItem(QString::fromUtf8(maker));
    colour_ = new QComboBox(advanced_);
    colour_->setObjectName(QStringLiteral("ColorCD_Cb"));
    for (const char* colour : kColours) {
        const QString item = QString::fromUtf8(colour);
        // Each colour item shows its name and swatch and keeps the whole "name$digits" text as
        // data, which acceptDisk stores and showDisk matches by name.
        colour_->addItem(colourSwatch(item), namePart(item), item);
    }
    capacity_ = new QComboBox(advanced_);
    capacity_->setObjectName(QStringLiteral("SizeCD_Cb"));
    discType_ = new QComboBox(advanced_);
    discType_->setObjectName(QStringLiteral("DiscType_Cb"));
    // The same help topic and the same minimum width for all four medium boxes.
    for (QComboBox* box : {producer_, colour_, capacity_, discType_}) {
        setHelpTopic(box, help::kGroupsEditorTopic);
        box->setMinimumContentsLength(12);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }
    auto* medium = new QFormLayout(advanced_);
    medium->addRow(QStringLiteral("Производитель:"), producer_);
    medium->addRow(QStringLiteral("Цвет:"), colour_);
    medium->addRow(QStringLiteral("Ёмкость:"), capacity_);
    medium->addRow(QStringLiteral("Тип диска:"), discType_);

    auto* groupsBox = new QGroupBox(QStringLiteral("Группы"), page);
    groups_ = new QListWidget(groupsBox);
    groups_->setObjectName(QStringLiteral("Groups_chLb"));
    (new QVBoxLayout(groupsBox))->addWidget(groups_);

    auto* descriptionBox = new QGroupBox(QStringLiteral("Описание"), page);
    description_ = new QPlainTextEdit(descriptionBox);
    description_->setObjectName(QStringLiteral("CDDescr_Memo"));
    (new QVBoxLayout(descriptionBox))->addWidget(description_);
    auto* notesBox = new QGroupBox(QStringLiteral("Примечания"), page);
    notes_ = new QPlainTextEdit(notesBox);
    notes_->setObjectName(QStringLiteral("CDNote_Memo"));
    (new QVBoxLayout(notesBox))->addWidget(notes_);

    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addLayout(facts);
    left->addWidget(advanced_);
    top->addLayout(left, 3);
    top->addWidget(groupsBox, 2);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(descriptionBox, 2);
    layout->addWidget(notesBox, 1);
    return page;
}

QWidget* PropertiesDialog::buildFilePage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("FileInfo_Sheet"));
    objectIcon_ = new QLabel(page);
    objectIcon_->setObjectName(QStringLiteral("FolderIcon_Image"));
    objectIcon_->setFixedSize(32, 32);
    objectName_ = new QLabel(page);
    objectName_->setObjectName(QStringLiteral("FileName_label"));
    objectName_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    objectName_->setWordWrap(true);
    QFont bold = objectName_->font();
    bold.setBold(true);
    objectName_->setFont(bold);
    fileDiscIcon_ = new QLabel(page);
    fileDiscIcon_->setObjectName(QStringLiteral("DiscIcon_FProp_Image"));
    fileDiscIcon_->setFixedSize(32, 32);
    fileDisc_ = readOnlyLine("DiscLabelFProp_Edit", page);
    thumbnail_ = new QLabel(page);
    thumbnail_->setObjectName(QStringLiteral("Thumb_image"));
    // A square of kThumbSide, the tile size that renderTile draws in showFiles.
    thumbnail_->setFixedSize(kThumbSide, kThumbSide);
    fileType_ = readOnlyLine("FileType_Edit", page);
    folder_ = readOnlyLine("FolderName_Edit", page);
    size_ = new QLabel(page);
    size_->setObjectName(QStringLiteral("FolderSize_Label"));
    contents_ = new QLabel(page);
    contents_->setObjectName(QStringLiteral("Sodergit_Label"));
    contentsCaption_ = caption(QStringLiteral("Содержит:"), page);

    auto* head = new QHBoxLayout;
    head->addWidget(objectIcon_, 0, Qt::AlignTop);
    head->addWidget(objectName_, 1);
    auto* info = new QGridLayout;
    info->addWidget(caption(QStringLiteral("Диск:"), page), 0, 0);
    auto* discRow = new QHBoxLayout;
    discRow->addWidget(fileDiscIcon_);
    discRow->addWidget(fileDisc_, 1);
    info->addLayout(discRow, 0, 1);
    info->addWidget(caption(QStringLiteral("Тип:"), page), 1, 0);
    info->addWidget(fileType_, 1, 1);
    info->addWidget(caption(QStringLiteral("Папка:"), page), 2, 0);
    info->addWidget(folder_, 2, 1);
    info->addWidget(caption(QStringLiteral("Размер:"), page), 3, 0);
    info->addWidget(size_, 3, 1);
    info->addWidget(contentsCaption_, 4, 0);
    info->addWidget(contents_, 4, 1);
    info->setColumnStretch(1, 1);
    auto* body = new QHBoxLayout;
    body->addWidget(thumbnail_, 0, Qt::AlignTop);
    body->addLayout(info, 1);

    descrPanel_ = new QGroupBox(QStringLiteral("Описания"), page);
    descrPanel_->setObjectName(QStringLiteral("DescrPanel"));
    setHelpTopic(descrPanel_, help::kPropertiesTopic);
    auto* tools = new QToolBar(descrPanel_);
    tools->setObjectName(QStringLiteral("EditDescr_Tb"));
    tools->setIconSize({20, 20});
    // Each tool takes a theme icon, falls back to a style icon where the theme has none, and calls
    // a slot with no arguments.
    auto addTool = [&](const char* name, const char* themeIcon, QStyle::StandardPixmap fallback, const QString& hint,
                       void (PropertiesDialog::*slot)()) {
        QAction* action =
            tools->addAction(QIcon::fromTheme(QLatin1String(themeIcon), style()->standardIcon(fallback)), hint);
        action->setObjectName(QLatin1String(name));
        action->setToolTip(hint);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    addTool("New_tbtn", "document-new", QStyle::SP_FileIcon, QStringLiteral("Новое описание"),
            &PropertiesDialog::newDescription);
    addTool("Save_tbtn", "document-save", QStyle::SP_DialogSaveButton, QStringLiteral("Сохранить описание"),
            &PropertiesDialog::saveDescription);
    addTool("Add_tbtn", "document-open", QStyle::SP_DialogOpenButton,
            QStringLiteral("Добавить описание из существующего файла"), &PropertiesDialog::addDescription);
    addTool("Rename_tbtn", "edit-rename", QStyle::SP_FileDialogDetailedView,
            QStringLiteral("Редактировать название описания"), &PropertiesDialog::renameDescription);
    addTool("Delete_tbtn", "edit-delete", QStyle::SP_TrashIcon, QStringLiteral("Удалить описание"),
            &PropertiesDialog::deleteDescription);
    descrNames_ = new QListWidget(descrPanel_);
    descrNames_->setObjectName(QStringLiteral("DescrList_lb"));
    descrNames_->setFixedWidth(140);
    descrText_ = new QPlainTextEdit(descrPanel_);
    descrText_->setObjectName(QStringLiteral("FDescrText_memo"));
    auto* lists = new QHBoxLayout;
    lists->addWidget(descrNames_);
    lists->addWidget(descrText_, 1);
    auto* panelLayout = new QVBoxLayout(descrPanel_);
    panelLayout->addWidget(tools);
    panelLayout->addLayout(lists, 1);

    // A row change shows that description after offering to save the previous one, unless loading_
    // is set.
    connect(descrNames_, &QListWidget::currentRowChanged, this, &PropertiesDialog::showDescription);
    // Only user edits mark the memo as modified; filling it from code runs with loading_ set.
    connect(descrText_, &QPlainTextEdit::textChanged, this, [this] {
        if (!loading_)
            modified_ = true;
    });

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(head);
    layout->addLayout(body);
    layout->addWidget(descrPanel_, 1);
    // Without the description panel (several objects) the lines stay at the top.
    layout->addStretch(0);
    return page;
}

// --- Disk page ----------------------------------------------------------------------

void PropertiesDialog::showDisk(const std::string& diskId)
{
    // diskPage_ tells accept which page to commit; diskId_ is kept so acceptDisk can find the disk
    // again.
    diskPage_ = true;
    diskId_ = diskId;
    showPage(0);
    setMinimumSize(0, 0);
    store::TCDInfo* disk = store::findDiskById(*context_.disks, diskId);
    // An unknown id leaves the page as it was, apart from the tab switch.
    if (!disk)
        return;
    // The information file may have been changed by another program since; the
    // description memo is filled from its own entry below.
    static_cast<void>(store::loadCDInfo(context_.dataFolder, *disk));
    discName_->setText(text::displayText(disk->Name));
    discLabel_->setText(text::displayText(disk->VolLabel));
    busy_->setText(formatSize(SizeUnit::Megabytes, disk->DiskSize));

    const store::DiskProperties offered = store::offeredProperties(*disk);
    producer_->setCurrentText(text::fromCp1251(disk->Producer));
    const QString colourName = namePart(text::fromCp1251(disk->DiscColor));
    // Falls back to the last item, which has no colour, when no name matches; names are compared
    // without regard to case.
    int colour = colour_->count() - 1;
    for (int i = 0; i < colour_->count(); ++i)
        if (namePart(colour_->itemData(i).toString()).compare(colourName, Qt::CaseInsensitive) == 0) {
            colour = i;
            break;
        }
    colour_->setCurrentIndex(colour);

    const bool disc = disk->Kind != store::kFolderKind;
    discType_->clear();
    capacity_->clear();
    if (disc) {
        // Serial as two groups of four from the start of the id, so "1A2B3C4D" shows "1A2B-3C4D";
        // the min keeps the second substr in range for a short id, where "12" shows "12-".
        serial_->setText(QString::fromStdString(disk->DiskId.substr(0, 4) + "-"
                                                + disk->DiskId.substr(std::min<size_t>(4, disk->DiskId.size()), 4)));
        discType_->setEditable(false);
        for (int i = 0; i < kDiscTypeChoices; ++i)
            discType_->addItem(QString::fromLatin1(store::kDiscTypes[static_cast<size_t>(i)]));
        // A stored index beyond the offered choices selects nothing rather than an entry past
        // them.
        discType_->setCurrentIndex(disk->DiscTypeIndex < kDiscTypeChoices ? disk->DiscTypeIndex : -1);
        // Only capacity classes whose limit is strictly above the space used are offered, so a
        // class limited to 700 MB is left out when 700 MB are used.
        const std::int64_t usedMegabytes = disk->DiskSize / 1048576;
        for (const store::CapacityClass& c : store::kCapacityClasses)
            if (c.limitMegabytes > usedMegabytes)
                capacity_->addItem(text::fromCp1251(c.name));
        // Selects the class suggested by offeredProperties, or the first offered one when it is
        // not in the list.
        capacity_->setCurrentIndex(std::max(0, capacity_->findText(text::fromCp1251(offered.capacityClass))));
    } else {
        serial_->clear();
        // A folder gets an editable box with no items, showing the type just past the offered
        // choices; selecting index -1 clears an editable box's text, so the text is set again
        // after it.
        discType_->setEditable(true);
        discType_->setEditText(text::fromCp1251(store::kDiscTypes[8]));
        discType_->setCurrentIndex(-1);
        discType_->setEditText(text::fromCp1251(store::kDiscTypes[8]));
    }
    // The medium properties are disabled for a folder but are still read by acceptDisk.
    advanced_->setEnabled(disc);

    description_->setPlainText(memoFromStored(store::readDiskDescription(context_.dataFolder, diskId)));
    notes_->setPlainText(memoFromStored(store::readDiskNotes(context_.dataFolder, diskId)));

    QPixmap picture;
    if (disc) {
        // A stored ICO icon is used when there is one and it decodes; otherwise the library's disc
        // icon.
        if (const auto icon = store::readSmallDiscIcon(context_.dataFolder, diskId))
            picture.loadFromData(reinterpret_cast<const uchar*>(icon->data()), static_cast<uint>(icon->size()), "ICO");
        if (picture.isNull())
            picture = iconPixmap(context_.icons->icon(kDiscIcon));
    } else {
        picture = iconPixmap(context_.icons->icon(kClosedFolderIcon));
    }
    discIcon_->setPixmap(picture.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));

    groups_->clear();
    for (const store::DiskGroup& group : context_.disks->groups) {
        auto* item = new QListWidgetItem(text::displayText(group.name), groups_);
        // The group number is kept in UserRole for acceptDisk.
        item->setData(Qt::UserRole, group.number);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(store::isGroupMember(*disk, group.number) ? Qt::Checked : Qt::Unchecked);
    }

    // Focus goes to the description when the name and the label differ, and to the name field
    // otherwise.
    if (disk->VolLabel != disk->Name)
        description_->setFocus();
    else
        discName_->setFocus();
    // Grows the dialog to at least 560 by 560 but never shrinks it.
    resize(std::max(width(), 560), std::max(height(), 560));
}

void PropertiesDialog::acceptDisk()
{
    // With no lock callback, or no lock obtained, nothing is written and no message is shown.
    auto lock = context_.lockCatalogue ? context_.lockCatalogue() : nullptr;
    if (!lock)
        return;
    store::TCDInfo* disk = store::findDiskById(*context_.disks, diskId_);
    if (!disk)
        return;
    // The colour is stored as the whole item data, name and digits together; the disc type as its
    // text.
    const store::DiskProperties properties{
        text::toCp1251(producer_->currentText()), text::toCp1251(colour_->currentData().toString()),
        text::toCp1251(capacity_->currentText()), text::toCp1251(discType_->currentText())};
    store::DiskDetails details;
    details.properties = properties;
    // Unchanged text keeps the stored bytes, even where the display could not show them.
    details.name =
        discName_->text() == text::displayText(disk->Name) ? disk->Name : text::toCatalogueText(discName_->text());
    for (int i = 0; i < groups_->count(); ++i)
        if (groups_->item(i)->checkState() == Qt::Checked)
            details.groups.push_back(groups_->item(i)->data(Qt::UserRole).toInt());
    // Padded with kFreeGroupSlot to the number of groups plus 10, so with 3 groups and 1 checked
    // it holds that group's number followed by 12 free slots.
    details.groups.resize(static_cast<size_t>(groups_->count()) + 10, store::kFreeGroupSlot);
    // The last capacity class whose name matches wins; with no match, mediaSizeIndex keeps its
    // default.
    for (size_t i = 0; i < store::kCapacityClasses.size(); ++i)
        if (properties.capacityClass == store::kCapacityClasses[i].name)
            details.mediaSizeIndex = static_cast<std::int32_t>(i);
    // A folder's type is typed rather than chosen, so it records index -1.
    details.discTypeIndex = discType_->isEditable() ? -1 : discType_->currentIndex();
    details.description = storedFromMemo(description_->toPlainText());
    details.notes = storedFromMemo(notes_->toPlainText());

    const store::CommitResult saved = store::saveDiskDetails(*lock, *context_.disks, diskId_, details);
    // Only a Failed result is reported; accept closes the dialog afterwards all the same.
    if (saved.status == store::CommitStatus::Failed)
        QMessageBox::critical(this, QString::fromLatin1(kApplicationTitle),
                              QStringLiteral("Не удалось записать сведения о диске: %1")
                                  .arg(QString::fromStdString(store::describeWriteError(saved.error))));
}

// --- File page ----------------------------------------------------------------------

void PropertiesDialog::showFiles(const FileSelection& selection)
{
    // Clearing diskPage_ makes accept offer to save the description instead of writing disk
    // details.
    diskPage_ = false;
    showPage(1);
    const auto& objects = selection.objects;
    // An empty selection fills nothing in.
    if (objects.empty())
        return;
    const store::TFileInfo& first = objects.front().info;
    // A leading backslash in the stored name marks a folder entry.
    const bool firstIsFolder = !first.Name.empty() && first.Name.front() == '\\';
    const std::string extension = lowerExtension(first.Name);
    bool sameExtension = true, sameDisk = true, sameFolder = true;
    std::int64_t total = 0;
    for (const SelectedObject& object : objects) {
        sameExtension = sameExtension && lowerExtension(object.info.Name) == extension;
        sameDisk = sameDisk && object.info.DiskId == first.DiskId;
        // Same folder also requires the same disk, so equal paths on different disks count as
        // different folders.
        sameFolder = sameFolder && object.info.DiskId == first.DiskId && object.info.Path == first.Path;
        total += object.info.Size;
    }
    diskId_ = first.DiskId;
    store::TCDInfo* disk = store::findDiskById(*context_.disks, first.DiskId);

    // The disk line shows a name only when every object shares one disk that is still in the list.
    if (sameDisk && disk) {
        fileDisc_->setText(text::displayText(disk->Name));
        fileDiscIcon_->setPixmap(
            iconPixmap(context_.icons->icon(disk->Kind == store::kFolderKind ? kClosedFolderIcon : kDiscIcon)));
    } else {
        fileDisc_->setText(QStringLiteral("Разные CD"));
        fileDiscIcon_->clear();
    }
    // The byte count with the same digit groups as the sizes, without their unit.
    QString bytes = formatSize(SizeUnit::Bytes, total);
    // Keeps the text before the last space, which drops the unit.
    bytes.truncate(bytes.lastIndexOf(QLatin1Char(' ')));
    size_->setText(QStringLiteral("%1 (%2 байт)").arg(formatSize(SizeUnit::Kilobytes, total), bytes));
    const QString counts = QStringLiteral("Файлов: %1;   папок: %2").arg(selection.files).arg(selection.folders);
    contents_->setText(counts);
    const bool single = objects.size() == 1;
    // A single object shows its cleaned name; several show the counts instead, and the contents
    // line below is hidden for them.
    if (single)
        objectName_->setText(cleanPath(first.Name));
    else
        objectName_->setText(counts);
    contents_->setVisible(single);
    contentsCaption_->setVisible(single);
    // Descriptions belong to one numbered object; an object with a negative Number has none, so
    // the panel is hidden.
    descrPanel_->setVisible(single && first.Number >= 0);

    DiskImages images;
    // The disk's icon and thumbnail store is opened from its ico.fld with the disk's index, when
    // both the disk and its folder are found.
    if (disk)
        if (auto folder = store::diskFolderPath(context_.dataFolder, disk->DiskId))
            images.reset(*folder / "ico.fld", &disk->IcoIndex);
    QIcon icon;
    QString type;
    // Folder-kind names: an archive shows the type for its extension, noting SFX for ".exe", with
    // its own icon or the application icon; a plain folder shows the folder icon.
    if (sameExtension && firstIsFolder) {
        if (objects.front().archive) {
            type = context_.types->typeName(extension);
            if (extension == ".exe")
                type += QStringLiteral(" (SFX архив)");
            icon = images.ownIcon(first.Number, true);
            if (icon.isNull())
                icon = context_.icons->icon(kApplicationIcon);
        } else {
            type = QStringLiteral("Папка с файлами");
            icon = context_.icons->icon(kClosedFolderIcon);
        }
    } else if (sameExtension) {
        // Files sharing one extension use the library's icon for it, or the application icon when
        // that icon index is kOwnIcon.
        const std::int32_t index = context_.icons->extensionIcon(extension);
        icon = context_.icons->icon(index == kOwnIcon ? kApplicationIcon : index);
        type = context_.types->typeName(extension);
    } else {
        icon = context_.icons->icon(kUnknownFileIcon);
        type = QStringLiteral("Разные типы");
    }
    // Several objects of one type get a prefix before the type name.
    if (sameExtension && !single)
        type = QStringLiteral("Все типа: ") + type;
    thumbnail_->hide();
    // A single file shows its thumbnail when one is stored, and its own icon, if any, replaces the
    // type icon.
    if (single && !firstIsFolder) {
        const QImage picture = images.thumbnail(first.Number);
        if (!picture.isNull()) {
            thumbnail_->setPixmap(
                renderTile(picture, {}, kThumbSide, true, QApplication::palette().color(QPalette::Base)));
            thumbnail_->show();
        }
        const QIcon own = images.ownIcon(first.Number, true);
        if (!own.isNull())
            icon = own;
    }
    objectIcon_->setPixmap(iconPixmap(icon));
    fileType_->setText(type);
    // The cursor goes to 0 so a long text shows its beginning.
    fileType_->setCursorPosition(0);
    folder_->setText(sameFolder && disk ? folderLineText(*disk, first.Path) : QStringLiteral("Различные папки"));
    folder_->setCursorPosition(0);

    // number_ is -1 for a selection of several, which makes the new and add actions do nothing.
    number_ = single ? first.Number : -1;
    currentName_.clear();
    modified_ = false;
    // Cleared with loading_ set, so the list's row change does not run showDescription and offer a
    // save.
    loading_ = true;
    descrNames_->clear();
    setMemoText({});
    loading_ = false;
    if (single && number_ >= 0 && disk) {
        // This object's entries are named "<number>_<name>"; listing by pattern and then checking
        // the prefix keeps "5_readme" as "readme" for object 5 and drops a bare "5_".
        const std::string prefix = std::to_string(number_) + "_";
        if (auto folder = store::diskFolderPath(context_.dataFolder, disk->DiskId)) {
            QStringList names;
            for (const std::string& name : store::listEntryNames(disk->DescrIndex, *folder / "descr.fld", prefix + "*"))
                if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0)
                    names.push_back(text::fromCp1251(std::string_view(name).substr(prefix.size())));
            // Names are sorted without regard to case for display.
            names.sort(Qt::CaseInsensitive);
            descrNames_->addItems(names);
        }
        // Selecting row 0 now that loading_ is cleared runs showDescription, which loads its text.
        if (descrNames_->count() > 0)
            descrNames_->setCurrentRow(0);
    }
    // The memo is disabled while the object has no descriptions.
    descrText_->setEnabled(descrNames_->count() > 0);
    // Focus goes to OK, which is found by its object name.
    findChild<QPushButton*>(QStringLiteral("Ok_Btn"))->setFocus();
    // At least 520 wide, and 520 high with the description panel or 300 without it; the dialog
    // never shrinks.
    resize(std::max(width(), 520), std::max(height(), descrPanel_->isVisible() ? 520 : 300));
}

// Container entry name for a description of the current object, so object 5 and "readme" give
// "5_readme" in Windows-1251.
std::string PropertiesDialog::entryName(const QString& name) const
{
    return std::to_string(number_) + "_" + text::toCp1251(name);
}

// Fills the memo without marking it modified, and restores loading_ afterwards so a caller already
// inside a load keeps it set.
void PropertiesDialog::setMemoText(const QString& text)
{
    const bool wasLoading = loading_;
    loading_ = true;
    descrText_->setPlainText(text);
    loading_ = wasLoading;
}

// Runs change on the disk's descr.fld container and its index under the catalogue lock. It returns
// false when there is no lock, no disk, or the commit failed, and reports a failure only when it
// carries an error; any status other than Failed counts as success.
bool PropertiesDialog::changeDescriptions(
    const std::function<bool(store::TSortArray&, const std::filesystem::path&)>& change)
{
    auto lock = context_.lockCatalogue ? context_.lockCatalogue() : nullptr;
    if (!lock)
        return false;
    store::TCDInfo* disk = store::findDiskById(*context_.disks, diskId_);
    if (!disk)
        return false;
    // The container and its index change together or not at all.
    const store::CommitResult result =
        store::changeIndexedContainer(*lock, diskId_, "descr.fld", disk->DescrIndex, change);
    if (result.status == store::CommitStatus::Failed && result.error)
        QMessageBox::critical(this, QString::fromLatin1(kApplicationTitle),
                              QStringLiteral("Не удалось записать описание: %1")
                                  .arg(QString::fromStdString(store::describeWriteError(result.error))));
    return result.status != store::CommitStatus::Failed;
}

// Offers to save the previous description first, since currentName_ still names it, then loads the
// entry of the row; a row of -1 leaves the memo empty with no current name.
void PropertiesDialog::showDescription(int row)
{
    if (loading_)
        return;
    offerSave();
    loading_ = true;
    descrText_->clear();
    currentName_.clear();
    if (row >= 0) {
        currentName_ = descrNames_->item(row)->text();
        std::string stream;
        store::TCDInfo* disk = store::findDiskById(*context_.disks, diskId_);
        const auto folder = store::diskFolderPath(context_.dataFolder, diskId_);
        // A missing disk, folder or entry leaves the memo empty but enabled.
        if (disk && folder
            && store::readEntry(disk->DescrIndex, *folder / "descr.fld", entryName(currentName_), stream))
            descrText_->setPlainText(memoFromStored(stream));
        descrText_->setEnabled(true);
    }
    // The text just loaded is not counted as modified.
    modified_ = false;
    loading_ = false;
}

// Rereads the current entry in its DOS form for display only and clears modified_, so earlier
// edits are no longer offered for saving; it does nothing on the disk page or with no current
// description.
void PropertiesDialog::showAsDos()
{
    if (diskPage_ || currentName_.isEmpty())
        return;
    std::string stream;
    store::TCDInfo* disk = store::findDiskById(*context_.disks, diskId_);
    const auto folder = store::diskFolderPath(context_.dataFolder, diskId_);
    if (disk && folder && store::readEntry(disk->DescrIndex, *folder / "descr.fld", entryName(currentName_), stream)) {
        setMemoText(memoFromStored(stream, true));
        modified_ = false;
    }
}

// Asks once per change: modified_ is cleared before the question, so answering No does not ask
// again. Returns true only when the text was written.
bool PropertiesDialog::offerSave()
{
    if (!modified_ || currentName_.isEmpty())
        return false;
    modified_ = false;
    if (QMessageBox::question(this, QString::fromLatin1(kApplicationTitle),
                              QStringLiteral("Сохранить изменения в описании?"), QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return false;
    const std::string name = entryName(currentName_);
    const std::string text = storedFromMemo(descrText_->toPlainText());
    return changeDescriptions([&](store::TSortArray& index, const std::filesystem::path& container) {
        return store::replaceEntry(index, container, name, text);
    });
}

// A duplicate check that ignores case; except skips one row, so renaming "Readme" to "README" in
// that row passes.
bool PropertiesDialog::nameTaken(const QString& name, int except) const
{
    for (int i = 0; i < descrNames_->count(); ++i)
        if (i != except && descrNames_->item(i)->text().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void PropertiesDialog::warnNameTaken()
{
    QMessageBox::warning(this, QString::fromLatin1(kApplicationTitle), kNameExists);
}

void PropertiesDialog::newDescription()
{
    // Only a single numbered object can have descriptions.
    if (number_ < 0)
        return;
    // Unsaved text of the current description is offered for saving before switching.
    offerSave();
    const auto typed =
        InputBox::ask(this, QStringLiteral("Ввод имени описания"), QStringLiteral("Введите имя описания"));
    // Entry names are stored trimmed; an empty name would name no description.
    const QString name = typed ? typed->trimmed() : QString();
    if (name.isEmpty())
        return;
    if (nameTaken(name, -1)) {
        warnNameTaken();
        return;
    }
    const std::string entry = entryName(name);
    // The empty entry is created at once; its text is written later by save or by the save offer.
    if (!changeDescriptions([&](store::TSortArray& index, const std::filesystem::path& container) {
            return store::addEntry(index, container, entry, {});
        }))
        return;
    descrNames_->addItem(name);
    // Selecting the new row runs showDescription, which loads the empty entry.
    descrNames_->setCurrentRow(descrNames_->count() - 1);
    setMemoText({});
    descrText_->setEnabled(true);
    descrText_->setFocus();
    // Marked modified, so leaving the new description offers to save its text.
    modified_ = true;
}

void PropertiesDialog::addDescription()
{
    if (number_ < 0)
        return;
    offerSave();
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Добавить описание из существующего файла"));
    if (path.isEmpty())
        return;
    // The file's name, trimmed, becomes the description name.
    const QString name = QFileInfo(path).fileName().trimmed();
    const int selected = descrNames_->currentRow();
    // A name equal to another row's is refused; a name equal to the selected row's replaces that
    // description.
    if (name.isEmpty() || nameTaken(name, selected)) {
        if (!name.isEmpty())
            warnNameTaken();
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Never more than the description size limit, however large the file is.
    const qint64 limit = static_cast<qint64>(std::clamp((*context_.settings)[store::kMaxDescrSize], 1, 32)) * 1024;
    // With the setting at 8, at most 8192 bytes are read; the setting is clamped to 1 to 32 first.
    const QByteArray bytes = file.read(std::min(file.size(), limit));
    const std::string entry = entryName(name);
    // The selected description of the same name takes the file's text in its place:
    // a second entry of one name would never be read.
    const bool replacing = selected >= 0 && descrNames_->item(selected)->text().compare(name, Qt::CaseInsensitive) == 0;
    // Entry name of the selected row as listed, whose case may differ from the file's name.
    const std::string replaced = replacing ? entryName(descrNames_->item(selected)->text()) : std::string();
    if (!changeDescriptions([&](store::TSortArray& index, const std::filesystem::path& container) {
            if (replacing && !store::deleteEntry(index, container, replaced))
                return false; // never a second entry of the same name
            return store::addEntry(index, container, entry,
                                   std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
        }))
        return;
    // Cleared so that showDescription below does not offer the old text for saving.
    modified_ = false;
    if (replacing) {
        descrNames_->item(selected)->setText(name);
        // Called directly, because the row does not change and currentRowChanged would not fire.
        showDescription(selected);
    } else {
        descrNames_->addItem(name);
        // Selecting the new row loads it through showDescription.
        descrNames_->setCurrentRow(descrNames_->count() - 1);
    }
    descrText_->setEnabled(true);
    descrText_->setFocus();
}

void PropertiesDialog::saveDescription()
{
    // Nothing is saved without a current description.
    if (currentName_.isEmpty())
        return;
    const std::string name = entryName(currentName_);
    const std::string text = storedFromMemo(descrText_->toPlainText());
    // A failed write keeps the text marked as changed, so it is offered again.
    modified_ = !changeDescriptions([&](store::TSortArray& index, const std::filesystem::path& container) {
        return store::replaceEntry(index, container, name, text);
    });
}

void PropertiesDialog::renameDescription()
{
    const int row = descrNames_->currentRow();
    if (row < 0)
        return;
    const QString old = descrNames_->item(row)->text();
    const auto typed =
        InputBox::ask(this, QStringLiteral("Ввод имени описания"), QStringLiteral("Введите имя описания"), old);
    const QString name = typed ? typed->trimmed() : QString();
    // Empty or unchanged names do nothing; a change of case alone is allowed and renames the
    // entry.
    if (name.isEmpty() || name == old)
        return;
    if (nameTaken(name, row)) {
        warnNameTaken();
        return;
    }
    const std::string from = entryName(old);
    const std::string to = entryName(name);
    // Read, delete and add under the new name in one change; a failed read returns false before
    // anything is deleted.
    if (!changeDescriptions([&](store::TSortArray& index, const std::filesystem::path& container) {
            std::string stream;
            if (!store::readEntry(index, container, from, stream))
                return false;
            return store::deleteEntry(index, container, from) && store::addEntry(index, container, to, stream);
        }))
        return;
    descrNames_->item(row)->setText(name);
    currentName_ = name;
}

void PropertiesDialog::deleteDescription()
{
    const int row = descrNames_->currentRow();
    if (row < 0)
        return;
    if (QMessageBox::question(this, QString::fromLatin1(kApplicationTitle), QStringLiteral("Удалить описание?"),
                              QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    const std::string entry = entryName(descrNames_->item(row)->text());
    if (!changeDescriptions([&](store::TSortArray& index, const std::filesystem::path& container) {
            return store::deleteEntry(index, container, entry);
        }))
        return;
    // The deleted text is not offered for saving.
    modified_ = false;
    currentName_.clear();
    // takeItem changes the current row, and loading_ keeps that change from running
    // showDescription.
    loading_ = true;
    delete descrNames_->takeItem(row);
    loading_ = false;
    setMemoText({});
    if (descrNames_->count() > 0) {
        // Moves to the row above, or to row 0 when the first was deleted.
        const int next = std::max(row - 1, 0);
        descrNames_->setCurrentRow(next);
        // Called directly, because that row may already be current after the removal, and then
        // setCurrentRow emits nothing.
        showDescription(next);
    }
    descrText_->setEnabled(descrNames_->count() > 0);
}

void PropertiesDialog::keyPressEvent(QKeyEvent* event)
{
    // Insert and Delete on the description list add a description from a file and delete the
    // selected one; other keys go to the dialog.
    if (descrNames_->hasFocus() && event->key() == Qt::Key_Insert) {
        addDescription();
        return;
    }
    if (descrNames_->hasFocus() && event->key() == Qt::Key_Delete) {
        deleteDescription();
        return;
    }
    QDialog::keyPressEvent(event);
}

void PropertiesDialog::accept()
{
    // Commits the page shown, as disk details or as an offer to save the description; the dialog
    // closes whatever the outcome.
    if (diskPage_)
        acceptDisk();
    else
        offerSave();
    QDialog::accept();
}

} // namespace verolith::ui
