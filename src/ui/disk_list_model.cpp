/*
 * Keeps a flat copy of the shown disks, one Row per record of the chosen group, built again by
 * refill whenever the list or the group changes. The view reaches rows by index and callers reach
 * them by disk id. Checks live in checked_ by id, apart from the rows, so they survive refills and
 * disks that leave the group. An edit never touches a record: setData changes the row's caption
 * and emits renameRequested, and the row keeps the typed caption until the next refill.
 */
#include "ui/disk_list_model.h"

#include "store/disk_list.h"
#include "text/catalogue_name.h"
#include "ui/display_format.h"
#include "ui/icon_library.h"

namespace verolith::ui {

DiskListModel::DiskListModel(const IconLibrary& icons, QObject* parent) : QAbstractListModel(parent), icons_(icons) {}

void DiskListModel::setDiskList(const store::DiskList* list)
{
    disks_ = list;
    refill();
}

void DiskListModel::setGroup(std::int32_t group)
{
    group_ = group;
    refill();
}

void DiskListModel::refill()
{
    // A full reset: rows are rebuilt instead of updated, and every persistent index into the old
    // rows becomes invalid.
    beginResetModel();
    rows_.clear();
    if (disks_) {
        for (const auto& disk : disks_->disks) {
            if (!store::isGroupMember(*disk, group_))
                continue;
            // The caption, tooltip and kind are copied here, so later data() calls never read the
            // record, which may already be freed.
            rows_.push_back({disk->DiskId, text::displayText(disk->Name),
                             QStringLiteral("%1, %2").arg(text::displayText(disk->DiskId),
                                                          formatSize(SizeUnit::Megabytes, disk->DiskSize)),
                             disk->Kind});
        }
    }
    endResetModel();
}

void DiskListModel::setCheckable(bool on)
{
    // A reset, because the flags and the check state of every row change together.
    beginResetModel();
    checkable_ = on;
    endResetModel();
}

void DiskListModel::setChecked(const std::string& diskId, bool on)
{
    // An unchanged state emits nothing, so repeated clicks and uncheckAll give no duplicate
    // checkedChanged.
    if (isChecked(diskId) == on)
        return;
    if (on)
        checked_.insert(diskId);
    else
        checked_.erase(diskId);
    // A checked disk outside the current group has no row; then only checkedChanged is emitted.
    if (const int row = rowOf(diskId); row >= 0)
        emit dataChanged(index(row), index(row), {Qt::CheckStateRole});
    emit checkedChanged(diskId, on);
}

void DiskListModel::uncheckAll()
{
    // The loop runs over a copy, because setChecked erases from checked_ while it runs.
    const std::set<std::string> was = checked_;
    for (const std::string& id : was)
        setChecked(id, false);
}

std::vector<std::string> DiskListModel::checkedIds() const
{
    std::vector<std::string> ids;
    // The order comes from rows_, so checks on disks outside the current group are left out.
    for (const Row& row : rows_)
        if (isChecked(row.diskId))
            ids.push_back(row.diskId);
    return ids;
}

std::string DiskListModel::diskId(int row) const
{
    return row >= 0 && row < rowCount() ? rows_[static_cast<size_t>(row)].diskId : std::string();
}

int DiskListModel::rowOf(const std::string& diskId) const
{
    // A linear search; -1 when the disk has no row in this group.
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].diskId == diskId)
            return static_cast<int>(i);
    return -1;
}

int DiskListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant DiskListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row& row = rows_[static_cast<size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return row.caption;
    case Qt::ToolTipRole: return row.toolTip;
    // Folder records get the closed folder icon and every other kind gets the disc icon.
    case Qt::DecorationRole: return icons_.icon(row.kind == store::kFolderKind ? kClosedFolderIcon : kDiscIcon);
    case Qt::CheckStateRole:
        if (checkable_)
            return isChecked(row.diskId) ? Qt::Checked : Qt::Unchecked;
        return {};
    // The id goes out as raw bytes, so toStdString on the QByteArray gives back the same stored
    // id.
    case DiskIdRole: return QByteArray::fromStdString(row.diskId);
    case KindRole: return row.kind;
    default: return {};
    }
}

bool DiskListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= rowCount())
        return false;
    Row& row = rows_[static_cast<size_t>(index.row())];
    if (role == Qt::CheckStateRole && checkable_) {
        // Any state other than Checked, PartiallyChecked included, unchecks the disk.
        setChecked(row.diskId, value.value<Qt::CheckState>() == Qt::Checked);
        return true;
    }
    if (role != Qt::EditRole || !renamable_)
        return false;
    const QString name = value.toString();
    // An unchanged name is accepted without a rename request.
    if (name == row.caption)
        return true;
    // The row shows the typed name until its owner stores it and the rows are filled
    // again.
    row.caption = name;
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    emit renameRequested(row.diskId, name);
    return true;
}

Qt::ItemFlags DiskListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractListModel::flags(index);
    if (!index.isValid())
        return flags;
    if (renamable_)
        flags |= Qt::ItemIsEditable;
    if (checkable_)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant DiskListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section == 0 && role == Qt::DisplayRole)
        return QStringLiteral("Диск");
    return QAbstractListModel::headerData(section, orientation, role);
}

} // namespace verolith::ui
