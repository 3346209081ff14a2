/*
 * Edits private copies of the groups and the disk memberships. groups_ runs parallel to the group
 * list's rows. rows_ is indexed through the kRowRole value that each disk item keeps, so
 * re-sorting the items never breaks the link. loadGroup fills both copies, showGroup makes the
 * check boxes mirror the selected group, and onRowChanged writes the user's clicks back into
 * rows_. The showing_ flag tells changes made by the code apart from clicks. Every edit sets the
 * shared state to kGroupsChanged, and result() packages the copies for applyGroupEdit.
 */
#include "ui/group_editor_dialog.h"

#include "help/help_topics.h"
#include "store/disk_order.h"
#include "store/group_slots.h"
#include "text/catalogue_name.h"
#include "ui/file_item_delegate.h"
#include "ui/help_system.h"
#include "ui/icon_library.h"
#include "ui/input_box.h"
#include "ui/main_window.h"

#include <QCollator>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace verolith::ui {

namespace {
// Item data role under which each disk item keeps its index into rows_.
constexpr int kRowRole = Qt::UserRole + 1;
const QString kGroupCaption = QStringLiteral("Ввод имени группы дисков");
const QString kGroupPrompt = QStringLiteral("Введите имя группы дисков");
} // namespace

// The group table is replaced as a whole. Memberships are matched by disk id, so a disk missing
// from the result keeps its own Groups, and ids no longer in the list are ignored.
void applyGroupEdit(store::DiskList& list, const GroupEditResult& result)
{
    list.groups = result.groups;
    for (const auto& membership : result.memberships)
        if (store::TCDInfo* disk = store::findDiskById(list, membership.diskId))
            disk->Groups = membership.groups;
}

GroupEditorDialog::GroupEditorDialog(std::atomic<std::int32_t>& diskListState, const IconLibrary& icons,
                                     HelpSystem* help, QWidget* parent)
    : QDialog(parent), diskListState_(diskListState), icons_(icons)
{
    setObjectName(QStringLiteral("TPrisvCD"));
    setWindowTitle(QStringLiteral("Редактор групп"));
    setHelpTopic(this, help::kGroupsEditorTopic);

    auto* groupBox = new QGroupBox(QStringLiteral("Список групп CD"), this);
    groupBox->setObjectName(QStringLiteral("GroupList_GrBox"));
    groupList_ = new QListWidget(groupBox);
    groupList_->setObjectName(QStringLiteral("GroupList_Lb"));
    count_ = new QLabel(QStringLiteral("Дисков в группе:"), groupBox);
    count_->setObjectName(QStringLiteral("DiscCount_Lbl"));
    QFont bold = count_->font();
    bold.setBold(true);
    count_->setFont(bold);
    auto* add = new QPushButton(QStringLiteral("Добавить"), groupBox);
    add->setObjectName(QStringLiteral("Add_btn"));
    add->setToolTip(QStringLiteral("Добавить новую группу дисков"));
    add->setAutoDefault(false);
    rename_ = new QPushButton(QStringLiteral("Изменить"), groupBox);
    rename_->setObjectName(QStringLiteral("Rename_Btn"));
    rename_->setToolTip(QStringLiteral("Изменить название группы дисков"));
    rename_->setAutoDefault(false);
    delete_ = new QPushButton(QStringLiteral("Удалить"), groupBox);
    delete_->setObjectName(QStringLiteral("Delete_Btn"));
    delete_->setToolTip(QStringLiteral("Удалить группу дисков"));
    delete_->setAutoDefault(false);
    auto* groupButtons = new QHBoxLayout;
    groupButtons->addWidget(add);
    groupButtons->addWidget(rename_);
    groupButtons->addWidget(delete_);
    auto* groupLayout = new QVBoxLayout(groupBox);
    groupLayout->addWidget(groupList_, 1);
    groupLayout->addWidget(count_);
    groupLayout->addLayout(groupButtons);

    disks_ = new QTreeWidget(this);
    disks_->setObjectName(QStringLiteral("CDList"));
    disks_->setColumnCount(1);
    disks_->setHeaderLabels({QStringLiteral("Диск")});
    disks_->setRootIsDecorated(false);
    disks_->setUniformRowHeights(true);
    disks_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    disks_->setSelectionBehavior(QAbstractItemView::SelectRows);
    disks_->setToolTip(QStringLiteral("Список дисков. Помеченные диски входят в выбранную группу"));
    disks_->header()->setSectionsClickable(true);
    disks_->header()->setSortIndicatorShown(true);
    disks_->header()->setStretchLastSection(true);
    delegate_ = new FileItemDelegate(disks_);
    disks_->setItemDelegate(delegate_);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Ok_BitBtn"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("Cancel_BitBtn"));
    cancel->setAutoDefault(false);
    setHelpTopic(ok, help::kScanTopic);
    setHelpTopic(cancel, help::kScanTopic);

    auto* top = new QHBoxLayout;
    top->addWidget(groupBox, 1);
    top->addWidget(disks_, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
    resize(493, 409);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(add, &QPushButton::clicked, this, &GroupEditorDialog::addGroup);
    connect(rename_, &QPushButton::clicked, this, &GroupEditorDialog::renameGroup);
    connect(delete_, &QPushButton::clicked, this, &GroupEditorDialog::deleteGroup);
    // Choosing another group redraws the check boxes for it.
    connect(groupList_, &QListWidget::currentRowChanged, this, &GroupEditorDialog::showGroup);
    // itemChanged also fires for setCheckState calls made by the code. onRowChanged ignores those
    // through showing_.
    connect(disks_, &QTreeWidget::itemChanged, this, &GroupEditorDialog::onRowChanged);
    // Moving the selection among the disks counts as a change too, as it always has.
    connect(disks_, &QTreeWidget::currentItemChanged, this, [this] {
        // This is ignored while showing_ is set, and also when no positive group number is
        // selected.
        if (!showing_ && activeGroup() > 0)
            diskListState_ = kGroupsChanged;
    });
    connect(disks_->header(), &QHeaderView::sectionClicked, this, [this] {
        // Each click flips the direction. ascending_ is a member, so the last direction survives
        // later loads.
        ascending_ = !ascending_;
        sortRows();
    });
    if (help)
        installContextHelp(this, *help);
}

// rows_ is built in list order, so the index i stored on each item also names list.disks[i].
// showing_ stays set while items and the current group are filled in, so none of that counts as an
// edit. A group number that is not found leaves no row selected, and showEvent then picks the
// first one. Example: with groups numbered 2 and 5, loadGroup(list, 5) selects row 1.
void GroupEditorDialog::loadGroup(const store::DiskList& list, std::int32_t group)
{
    showing_ = true;
    rows_.clear();
    for (const auto& disk : list.disks)
        rows_.push_back({disk->DiskId, disk->Kind, disk->Groups});
    disks_->clear();
    for (size_t i = 0; i < rows_.size(); ++i) {
        const store::TCDInfo* disk = list.disks[i].get();
        auto* item = new QTreeWidgetItem;
        item->setText(0, text::displayText(disk->Name));
        item->setIcon(0, icons_.icon(disk->Kind == store::kFolderKind ? kClosedFolderIcon : kDiscIcon));
        item->setData(0, kRowRole, static_cast<int>(i));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        disks_->addTopLevelItem(item);
    }
    sortRows();

    groups_.clear();
    groupList_->clear();
    for (const auto& entry : list.groups) {
        // groups_ must follow the same order as groupList_, because activeGroup looks up one by
        // the other's row.
        groups_.push_back({entry.name, entry.number});
        groupList_->addItem(text::displayText(entry.name));
    }
    const auto selected =
        std::find_if(groups_.begin(), groups_.end(), [group](const Group& g) { return g.number == group; });
    groupList_->setCurrentRow(selected == groups_.end() ? -1 : static_cast<int>(selected - groups_.begin()));
    showing_ = false;
    showGroup();
    updateButtons();
}

void GroupEditorDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Selects the first group when loadGroup found none, so the dialog does not open without a
    // selection while groups exist.
    if (groupList_->currentRow() < 0 && groupList_->count() > 0)
        groupList_->setCurrentRow(0);
    groupList_->setFocus();
    showGroup();
}

std::int32_t GroupEditorDialog::activeGroup() const
{
    const int row = groupList_->currentRow();
    // The row is also checked against groups_, because deleteGroup shortens groups_ before it
    // removes the list entry.
    return row < 0 || row >= static_cast<int>(groups_.size()) ? store::kNoDisksGroup
                                                              : groups_[static_cast<size_t>(row)].number;
}

GroupEditorDialog::Row& GroupEditorDialog::rowOf(const QTreeWidgetItem* item)
{
    return rows_[static_cast<size_t>(item->data(0, kRowRole).toInt())];
}

// A disk is checked when its slots hold the group's number, and a non-positive number unchecks
// every disk. showing_ is saved and restored rather than cleared, because this also runs from the
// setCurrentRow signals that loadGroup and deleteGroup raise while the flag is already set.
void GroupEditorDialog::showGroup()
{
    const std::int32_t group = activeGroup();
    const bool wasShowing = showing_;
    showing_ = true;
    for (int i = 0; i < disks_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = disks_->topLevelItem(i);
        const Row& row = rowOf(item);
        const bool member = group > 0 && std::find(row.groups.begin(), row.groups.end(), group) != row.groups.end();
        item->setCheckState(0, member ? Qt::Checked : Qt::Unchecked);
    }
    showing_ = wasShowing;
    updateCount();
}

void GroupEditorDialog::updateCount()
{
    // Counts the check boxes as shown, not rows_. The label is disabled while no positive group is
    // selected.
    int checked = 0;
    for (int i = 0; i < disks_->topLevelItemCount(); ++i)
        checked += disks_->topLevelItem(i)->checkState(0) == Qt::Checked ? 1 : 0;
    count_->setEnabled(activeGroup() > 0);
    count_->setText(QStringLiteral("Дисков в группе: %1").arg(checked));
}

void GroupEditorDialog::updateButtons()
{
    rename_->setEnabled(groupList_->count() > 0);
    delete_->setEnabled(groupList_->count() > 0);
}

// The header only shows the sort indicator; the actual reordering is done here by taking every
// item out, sorting the items and adding them back. stable_sort keeps rows that compare equal in
// their previous order. Descending negates the whole comparison, so it also puts discs before
// scanned folders.
void GroupEditorDialog::sortRows()
{
    const QCollator collator = store::nameCollator();
    QList<QTreeWidgetItem*> items;
    while (disks_->topLevelItemCount() > 0)
        items.push_back(disks_->takeTopLevelItem(0));
    std::stable_sort(items.begin(), items.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        const Row& ra = rowOf(a);
        const Row& rb = rowOf(b);
        // Scanned folders (the greater kind) before discs, then by caption.
        int order = ra.kind != rb.kind ? (ra.kind > rb.kind ? -1 : 1) : collator.compare(a->text(0), b->text(0));
        if (!ascending_)
            order = -order;
        return order < 0;
    });
    const bool wasShowing = showing_;
    // Signals raised while the items are added back must not count as edits.
    showing_ = true;
    disks_->addTopLevelItems(items);
    showing_ = wasShowing;
    disks_->header()->setSortIndicator(0, ascending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
}

// A check inserts the group's number into the disk's slots, and an uncheck removes it.
void GroupEditorDialog::onRowChanged(QTreeWidgetItem* item)
{
    const std::int32_t group = activeGroup();
    if (showing_ || !item || group <= 0)
        return;
    diskListState_ = kGroupsChanged;
    Row& row = rowOf(item);
    if (item->checkState(0) == Qt::Checked)
        store::insertIntoGroupSlots(row.groups, group);
    else
        store::removeFromGroupSlots(row.groups, group);
    updateCount();
}

// The new number is one more than the highest number present. Example: groups 1 and 4 give 5, and
// no groups give 1. The name is stored as catalogue text and shown as typed.
void GroupEditorDialog::addGroup()
{
    const auto name = InputBox::ask(this, kGroupCaption, kGroupPrompt, QStringLiteral("Новая группа"));
    if (!name)
        return;
    std::int32_t number = 0;
    for (const Group& group : groups_)
        number = std::max(number, group.number);
    groups_.push_back({text::toCatalogueText(*name), number + 1});
    groupList_->addItem(*name);
    diskListState_ = kGroupsChanged;
    groupList_->setCurrentRow(groupList_->count() - 1);
    showGroup();
    updateButtons();
}

void GroupEditorDialog::renameGroup()
{
    const int row = groupList_->currentRow();
    if (row < 0)
        return;
    const QString old = groupList_->item(row)->text();
    const auto name = InputBox::ask(this, kGroupCaption, kGroupPrompt, old);
    // A cancelled or unchanged name leaves the state untouched.
    if (!name || *name == old)
        return;
    groups_[static_cast<size_t>(row)].stored = text::toCatalogueText(*name);
    groupList_->item(row)->setText(*name);
    diskListState_ = kGroupsChanged;
}

void GroupEditorDialog::deleteGroup()
{
    const int row = groupList_->currentRow();
    if (row < 0)
        return;
    if (QMessageBox::question(this, QString::fromLatin1(kApplicationTitle), QStringLiteral("Вы хотите удалить группу?"),
                              QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    const std::int32_t number = groups_[static_cast<size_t>(row)].number;
    // The number is removed from every disk's slots before the group goes, so no membership points
    // at a missing group.
    for (Row& disk : rows_)
        store::removeFromGroupSlots(disk.groups, number);
    diskListState_ = kGroupsChanged;
    groups_.erase(groups_.begin() + row);
    // Removing the current entry moves the selection. showing_ keeps the resulting check changes
    // from counting as edits.
    showing_ = true;
    delete groupList_->takeItem(row);
    if (groupList_->count() > 0)
        groupList_->setCurrentRow(std::min(row, groupList_->count() - 1));
    showing_ = false;
    updateButtons();
    showGroup();
}

// Groups come out in the dialog's order with their stored names. Memberships cover every disk row
// as loaded, in list order.
GroupEditResult GroupEditorDialog::result() const
{
    GroupEditResult out;
    for (const Group& group : groups_)
        out.groups.push_back({group.stored, group.number});
    for (const Row& row : rows_)
        out.memberships.push_back({row.diskId, row.groups});
    return out;
}

// Display options are forwarded to the delegate that draws the disk list.
void GroupEditorDialog::setGridLines(bool on) { delegate_->setGridLines(on); }

void GroupEditorDialog::setTwoColorMode(bool on) { delegate_->setTwoColorMode(on); }

} // namespace verolith::ui
