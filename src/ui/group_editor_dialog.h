#pragma once
// "Редактор групп": creates, renames and deletes disk groups and decides which disks
// belong to each. It edits private copies; the window takes the result over only when
// the dialog closes with OK and the shared disk list state says something changed.

#include "store/disk_list.h"

#include <QDialog>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace verolith::ui {

class FileItemDelegate;
class HelpSystem;
class IconLibrary;

// The disk list state value that marks a change of groups or memberships.
constexpr std::int32_t kGroupsChanged = 3;

struct GroupEditResult {
    std::vector<store::DiskGroup> groups; // in the dialog's order
    struct Membership {
        std::string diskId;
        std::vector<std::int32_t> groups;
    };
    std::vector<Membership> memberships;
};

// Takes the result over: the groups in the dialog's order, and each disk still in the
// list its slots. Disks that vanished meanwhile (another program) are skipped.
void applyGroupEdit(store::DiskList& list, const GroupEditResult& result);

class GroupEditorDialog : public QDialog {
    Q_OBJECT
public:
    GroupEditorDialog(std::atomic<std::int32_t>& diskListState, const IconLibrary& icons, HelpSystem* help,
                      QWidget* parent = nullptr);

    // Fills the dialog from the disk list and selects that group (none for "Все").
    void loadGroup(const store::DiskList& list, std::int32_t group);
    // The number of the selected group, -1 when none is selected.
    std::int32_t activeGroup() const;
    GroupEditResult result() const;

    void setGridLines(bool on);
    void setTwoColorMode(bool on);

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Row {
        std::string diskId;
        std::int32_t kind = store::kDiscKind;
        std::vector<std::int32_t> groups;
    };
    struct Group {
        std::string stored; // catalogue text; kept unless renamed
        std::int32_t number = 0;
    };

    void showGroup();
    void updateCount();
    void updateButtons();
    void sortRows();
    void onRowChanged(QTreeWidgetItem* item);
    void addGroup();
    void renameGroup();
    void deleteGroup();
    Row& rowOf(const QTreeWidgetItem* item);

    std::atomic<std::int32_t>& diskListState_;
    const IconLibrary& icons_;
    std::vector<Row> rows_;
    std::vector<Group> groups_; // parallel to the group list's entries
    bool ascending_ = true;     // kept between openings
    bool showing_ = false;      // check boxes are being set, not clicked

    QListWidget* groupList_ = nullptr;
    QLabel* count_ = nullptr;
    QPushButton* rename_ = nullptr;
    QPushButton* delete_ = nullptr;
    QTreeWidget* disks_ = nullptr;
    FileItemDelegate* delegate_ = nullptr;
};

} // namespace verolith::ui
