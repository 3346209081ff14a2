#pragma once
// The left panel of the disk page: the group filter above the list of catalogued
// disks, with the list's sort direction, in-place renaming and the Delete key.

#include <QWidget>

#include <cstdint>
#include <string>

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace verolith::store {
struct DiskList;
struct TCDInfo;
} // namespace verolith::store

namespace verolith::ui {

class FileItemDelegate;
class IconLibrary;

class DiskListPanel : public QWidget {
    Q_OBJECT
public:
    DiskListPanel(IconLibrary& icons, QWidget* parent = nullptr);

    // Shows the groups and the disks of "Все"; the list must outlive the panel's use.
    void setDiskList(store::DiskList* list);
    // Fills the list for the selected group again, keeping the selected disk.
    void refill();
    // The groups changed (the list was read again): refills both, keeping the group.
    void reloadGroups();

    std::int32_t selectedGroup() const;
    // The record of the selected row, looked up by its id; null when none.
    store::TCDInfo* selectedDisk() const;
    // Selects the disk's row when the group shows it; false otherwise.
    bool selectDisk(const std::string& diskId);
    int rowCount() const;
    // Row captions in their order, for the disk chooser.
    QStringList captions() const;
    int rowOf(const std::string& diskId) const;

    void setTwoColorMode(bool on);
    void setGridLines(bool on);

    QTreeWidget* list() const { return list_; }
    QComboBox* groups() const { return groups_; }

signals:
    void diskSelected(verolith::store::TCDInfo* disk);
    // The user typed a new name; the window stores it and refills the list.
    void renameRequested(const std::string& diskId, const QString& newName);
    void deleteRequested();
    void rowsChanged(int count);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillGroups();
    store::TCDInfo* diskOf(const QTreeWidgetItem* item) const;
    void onItemChanged(QTreeWidgetItem* item);
    void toggleSort();

    IconLibrary& icons_;
    store::DiskList* disks_ = nullptr;
    QComboBox* groups_ = nullptr;
    QTreeWidget* list_ = nullptr;
    FileItemDelegate* delegate_ = nullptr;
    bool filling_ = false;
};

} // namespace verolith::ui
