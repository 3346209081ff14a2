#pragma once
// The left panel of the disk page: the group filter above the list of catalogued
// disks, with the list's sort direction, in-place renaming and the Delete key. It
// only shows the list: renames, deletes and the direction are requests to the window,
// which changes the list and fills the panel again.

#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

class QComboBox;
class QTreeView;

namespace verolith::store {
struct DiskList;
} // namespace verolith::store

namespace verolith::ui {

class DiskListModel;
class DiskListSortModel;
class FileItemDelegate;
class IconLibrary;

class DiskListPanel : public QWidget {
    Q_OBJECT
public:
    DiskListPanel(const IconLibrary& icons, QWidget* parent = nullptr);

    // Shows the groups and the disks of "Все"; the list must outlive the panel's use.
    void setDiskList(const store::DiskList* list);
    // Fills the list for the selected group again, keeping the selected disk.
    void refill();
    // The groups changed (the list was read again): refills both, keeping the group.
    void reloadGroups();

    std::int32_t selectedGroup() const;
    // The id of the selected row; empty when none.
    std::string selectedDiskId() const;
    // Selects the disk's row when the group shows it; false otherwise.
    bool selectDisk(const std::string& diskId);
    // Selects a row by its place, as a click would; nothing for a row not shown.
    void selectRow(int row);
    int currentRow() const;
    int rowCount() const;
    // Row captions in their order, for the disk chooser.
    QStringList captions() const;
    // Disk ids of the rows in their order.
    std::vector<std::string> rowDiskIds() const;
    int rowOf(const std::string& diskId) const;

    void setTwoColorMode(bool on);
    void setGridLines(bool on);

    // The list control, for focus handling.
    QTreeView* view() const { return view_; }

signals:
    void diskSelected(const std::string& diskId);
    // The user typed a new name; the window stores it and refills the list.
    void renameRequested(const std::string& diskId, const QString& newName);
    void deleteRequested();
    // The column header was clicked: the window flips the direction and refills.
    void sortDirectionToggled();
    void rowsChanged(int count);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillGroups();

    const store::DiskList* disks_ = nullptr;
    QComboBox* groups_ = nullptr;
    DiskListModel* model_ = nullptr;
    DiskListSortModel* sorted_ = nullptr;
    QTreeView* view_ = nullptr;
    FileItemDelegate* delegate_ = nullptr;
    bool filling_ = false;
};

} // namespace verolith::ui
