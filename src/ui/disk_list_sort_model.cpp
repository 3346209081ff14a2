/*
 * Orders the disk list's rows for the sort proxy: by the KindRole value first, then within one
 * kind by display name through the catalogue's name collator.
 */
#include "ui/disk_list_sort_model.h"

#include "store/disk_order.h"
#include "ui/disk_list_model.h"

namespace verolith::ui {

DiskListSortModel::DiskListSortModel(QObject* parent) : QSortFilterProxyModel(parent), names_(store::nameCollator()) {}

bool DiskListSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const int leftKind = left.data(DiskListModel::KindRole).toInt();
    const int rightKind = right.data(DiskListModel::KindRole).toInt();
    // The higher kind comes first in ascending order.
    if (leftKind != rightKind)
        return leftKind > rightKind;
    return names_.compare(left.data(Qt::DisplayRole).toString(), right.data(Qt::DisplayRole).toString()) < 0;
}

} // namespace verolith::ui
