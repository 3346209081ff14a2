#include "ui/disk_list_panel.h"

#include "store/disk_list.h"
#include "store/disk_order.h"
#include "text/catalogue_name.h"
#include "ui/display_format.h"
#include "ui/file_item_delegate.h"
#include "ui/icon_library.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace verolith::ui {

namespace {
// Rows know their disk by id: records may be freed or replaced (a deletion, a reload
// after another program's change) while a row still shows.
constexpr int kDiskIdRole = Qt::UserRole + 1;

std::string diskIdOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kDiskIdRole).toByteArray().toStdString() : std::string();
}
} // namespace

store::TCDInfo* DiskListPanel::diskOf(const QTreeWidgetItem* item) const
{
    return item && disks_ ? store::findDiskById(*disks_, diskIdOf(item)) : nullptr;
}

DiskListPanel::DiskListPanel(IconLibrary& icons, QWidget* parent) : QWidget(parent), icons_(icons)
{
    setObjectName(QStringLiteral("CDList_panel1"));
    groups_ = new QComboBox(this);
    groups_->setObjectName(QStringLiteral("CDGroups_Cb"));
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("CDList_Lv"));
    list_->setColumnCount(1);
    list_->setHeaderLabels({QStringLiteral("Диск")});
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    list_->header()->setSectionsClickable(true);
    list_->header()->setSortIndicatorShown(true);
    list_->header()->setStretchLastSection(true);
    list_->setToolTipDuration(5000);
    delegate_ = new FileItemDelegate(list_);
    list_->setItemDelegate(delegate_);
    list_->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(groups_);
    layout->addWidget(list_, 1);

    connect(groups_, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_)
            refill();
    });
    connect(list_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (!filling_ && current)
            emit diskSelected(diskOf(current));
    });
    connect(list_, &QTreeWidget::itemChanged, this, &DiskListPanel::onItemChanged);
    connect(list_->header(), &QHeaderView::sectionClicked, this, &DiskListPanel::toggleSort);
}

void DiskListPanel::setDiskList(store::DiskList* list)
{
    disks_ = list;
    fillGroups();
    refill();
}

void DiskListPanel::reloadGroups()
{
    const std::int32_t group = selectedGroup();
    fillGroups();
    const int index = groups_->findData(group);
    filling_ = true;
    groups_->setCurrentIndex(index < 0 ? 0 : index);
    filling_ = false;
    refill();
}

void DiskListPanel::fillGroups()
{
    filling_ = true;
    groups_->clear();
    groups_->addItem(QStringLiteral("Все"), store::kAllDisksGroup);
    if (disks_)
        for (const auto& group : disks_->groups)
            groups_->addItem(text::displayText(group.name), group.number);
    groups_->setCurrentIndex(0);
    filling_ = false;
}

std::int32_t DiskListPanel::selectedGroup() const
{
    return groups_->currentIndex() < 0 ? store::kAllDisksGroup : groups_->currentData().toInt();
}

void DiskListPanel::refill()
{
    const std::string selectedId = diskIdOf(list_->currentItem());
    filling_ = true;
    list_->clear();
    QTreeWidgetItem* toSelect = nullptr;
    if (disks_) {
        for (const store::TCDInfo* disk : store::listViewRows(*disks_, selectedGroup())) {
            auto* item = new QTreeWidgetItem(list_);
            item->setText(0, text::displayText(disk->Name));
            item->setToolTip(0, QStringLiteral("%1, %2").arg(text::displayText(disk->DiskId),
                                                             formatSize(SizeUnit::Megabytes, disk->DiskSize)));
            item->setIcon(0, icons_.icon(disk->Kind == store::kFolderKind ? kClosedFolderIcon : kDiscIcon));
            item->setData(0, kDiskIdRole, QByteArray::fromStdString(disk->DiskId));
            item->setFlags(item->flags() | Qt::ItemIsEditable);
            if (!selectedId.empty() && disk->DiskId == selectedId)
                toSelect = item;
        }
    }
    list_->header()->setSortIndicator(0, disks_ && !disks_->sortFlag ? Qt::DescendingOrder : Qt::AscendingOrder);
    filling_ = false;
    if (toSelect)
        list_->setCurrentItem(toSelect);
    emit rowsChanged(list_->topLevelItemCount());
}

store::TCDInfo* DiskListPanel::selectedDisk() const
{
    return diskOf(list_->currentItem());
}

bool DiskListPanel::selectDisk(const std::string& diskId)
{
    const int row = rowOf(diskId);
    if (row < 0)
        return false;
    QTreeWidgetItem* item = list_->topLevelItem(row);
    list_->setCurrentItem(item);
    list_->scrollToItem(item);
    return true;
}

int DiskListPanel::rowOf(const std::string& diskId) const
{
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        if (diskIdOf(list_->topLevelItem(i)) == diskId)
            return i;
    return -1;
}

int DiskListPanel::rowCount() const
{
    return list_->topLevelItemCount();
}

QStringList DiskListPanel::captions() const
{
    QStringList result;
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        result.push_back(list_->topLevelItem(i)->text(0));
    return result;
}

void DiskListPanel::setTwoColorMode(bool on)
{
    delegate_->setTwoColorMode(on);
    list_->viewport()->update();
}

void DiskListPanel::setGridLines(bool on)
{
    delegate_->setGridLines(on);
    list_->viewport()->update();
}

void DiskListPanel::onItemChanged(QTreeWidgetItem* item)
{
    if (filling_ || !item)
        return;
    const std::string diskId = diskIdOf(item);
    const QString newName = item->text(0);
    // The window stores the name (and may reload the list); the row is rebuilt after.
    QMetaObject::invokeMethod(this, [this, diskId, newName] { emit renameRequested(diskId, newName); },
                              Qt::QueuedConnection);
}

void DiskListPanel::toggleSort()
{
    if (!disks_)
        return;
    disks_->sortFlag = !disks_->sortFlag;
    store::sortDiskList(disks_->disks, disks_->sortFlag);
    refill();
}

bool DiskListPanel::eventFilter(QObject* watched, QEvent* event)
{
    // While a name is edited the keys go to the editor, not to the list.
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
            emit deleteRequested();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace verolith::ui
