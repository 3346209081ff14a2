#pragma once
// The catalogued disks of one group as rows, in the disk list's own order (a
// DiskListSortModel puts them in the view's order). Rows know their disk by id, never
// by record: records are freed or replaced (a deletion, a reload after another
// program's change) while a row still shows. The model never changes the list: a
// rename is a request to whoever owns it. The same model serves the lists that choose
// disks with check boxes; checks are kept by id across refills.

#include <QAbstractListModel>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace verolith::store {
struct DiskList;
}

namespace verolith::ui {

class IconLibrary;

class DiskListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        DiskIdRole = Qt::UserRole + 1, // QByteArray, the stored id
        KindRole,                      // the raw kind to sort on; the name sorts by its display text
    };

    explicit DiskListModel(const IconLibrary& icons, QObject* parent = nullptr);

    // Shows the disks of the group; the list must outlive the model's use.
    void setDiskList(const store::DiskList* list);
    void setGroup(std::int32_t group);
    std::int32_t group() const { return group_; }
    // The list changed: rows again from it.
    void refill();

    // Captions can be edited; an edit becomes renameRequested.
    void setRenamable(bool on) { renamable_ = on; }
    // Rows carry check boxes.
    void setCheckable(bool on);
    bool isChecked(const std::string& diskId) const { return checked_.count(diskId) > 0; }
    void setChecked(const std::string& diskId, bool on);
    void uncheckAll();
    // The checked disks that are rows now, in row order.
    std::vector<std::string> checkedIds() const;

    std::string diskId(int row) const;
    int rowOf(const std::string& diskId) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void renameRequested(const std::string& diskId, const QString& newName);
    void checkedChanged(const std::string& diskId, bool checked);

private:
    // What a row shows, taken from the record when the rows are filled.
    struct Row {
        std::string diskId;
        QString caption;
        QString toolTip;
        std::int32_t kind = 0;
    };

    const IconLibrary& icons_;
    const store::DiskList* disks_ = nullptr;
    std::int32_t group_ = 0;
    std::vector<Row> rows_;
    bool renamable_ = false;
    bool checkable_ = false;
    std::set<std::string> checked_;
};

} // namespace verolith::ui
