#pragma once
// The disk list view's order over a DiskListModel. Ascending: scanned folders before
// discs, names A to Z; descending is the exact reverse. The sort is stable, so disks
// that compare equal keep the disk list's order, as in the catalogue's own sort.

#include <QCollator>
#include <QSortFilterProxyModel>

namespace verolith::ui {

class DiskListSortModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit DiskListSortModel(QObject* parent = nullptr);

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QCollator names_;
};

} // namespace verolith::ui
