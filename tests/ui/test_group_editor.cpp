// The group editor driven from the main window: new group numbers, membership by
// check boxes, delete and rename, OK and Cancel and what reaches "CD.lst".

#include "demo_catalogue.h"
#include "modal_helpers.h"
#include "window_parts.h"

#include "platform/fake_placement_store.h"
#include "ui/disk_list_panel.h"
#include "ui/main_window.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>

using namespace verolith;
using namespace verolith::testsupport;

namespace {

// Groups "A" 3, "B" 5, "C" 7; "Демо" in 3 and 5, "Простой" in none.
void writeCatalogue(const std::filesystem::path& data, bool withGroups)
{
    // Drives the group editor, opened from the main window's toolbar action, and checks what the
    // dialog shows and what reaches the disk list file. Each test writes the demo catalogue, with
    // or without three groups, and opens a window. Then editGroups registers a handler with
    // whenModal before it triggers the action, because the modal dialog runs while the trigger is
    // handled. The handler asserts on the dialog's widgets and closes it by OK, Cancel or Enter.
    // The test then reads the file back with storedList, or compares its raw bytes through
    // diskList, to see what was saved.
    writeDemoCatalogue(data);
    // The writer lock is held for both the load and the save. The load status is not checked, but
    // a save that fails stops the run through qFatal.
    auto lock = writerLock(data);
    store::DiskList list;
    [[maybe_unused]] const auto loaded = store::loadDiskList(lock, list, false);
    if (withGroups) {
        // The numbers 3, 5 and 7 leave gaps, so a new group's number shows whether it follows the
        // highest number (8) rather than filling a gap such as 1, 2, 4 or 6.
        list.groups = {{"A", 3}, {"B", 5}, {"C", 7}};
        store::TCDInfo* demo = store::findDiskById(list, kDemoId);
        // These are the disk's first two group slots. Once group 3 is deleted, 5 moves up into
        // slot 0, as deletingAGroupKeepsTheOthers checks.
        demo->Groups[0] = 3;
        demo->Groups[1] = 5;
    }
    if (store::saveDiskList(lock, list) != store::SaveStatus::Saved)
        qFatal("cannot save the test catalogue");
}

QStringList entries(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Finds the disk row in the dialog's CDList tree whose column 0 matches the caption. It returns
// null when no row matches.
QTreeWidgetItem* row(QWidget* dialog, const QString& caption)
{
    auto* disks = dialog->findChild<QTreeWidget*>(QStringLiteral("CDList"));
    for (int i = 0; i < disks->topLevelItemCount(); ++i)
        if (disks->topLevelItem(i)->text(0) == caption)
            return disks->topLevelItem(i);
    return nullptr;
}

// The name must be the object name of a push button in the dialog.
void click(QWidget* dialog, const char* button) { dialog->findChild<QPushButton*>(QLatin1String(button))->click(); }

} // namespace

class GroupEditorTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempDir> home_;
    // The placement store is not reset in init, so it lasts across all test functions while home_
    // is made anew.
    platform::FakePlacementStore placement_;
    std::filesystem::path data_;

    std::unique_ptr<ui::MainWindow> openWindow() { return testsupport::openWindow(home_->path(), data_, placement_); }

    // The handler is set before the trigger. seen then proves that a dialog named TPrisvCD
    // actually opened, since without it an action that opened nothing would let the test pass with
    // its checks never run.
    void editGroups(ui::MainWindow& window, std::function<void(QWidget*)> act)
    {
        bool seen = false;
        whenModal(
            [&](QWidget* dialog) {
                seen = true;
                QCOMPARE(dialog->objectName(), QStringLiteral("TPrisvCD"));
                act(dialog);
            },
            named("TPrisvCD"));
        window.findChild<QAction*>(QStringLiteral("EditCDGroups_TBtn"))->trigger();
        QVERIFY(seen);
    }

    // The file's raw bytes, used to prove that nothing was rewritten.
    std::string diskList() const { return readBytes(data_ / store::kDiskListFileName); }

    // Reads the file afresh rather than the window's copy, so the checks see only what was saved.
    // The read status is ignored.
    store::DiskList storedList() const
    {
        store::DiskList list;
        [[maybe_unused]] const auto read = store::readDiskList(data_, list);
        return list;
    }

private slots:
    // Each test gets a fresh temporary home, and data_ is always a folder under it.
    void init()
    {
        home_ = std::make_unique<TempDir>();
        data_ = home_->path() / "data";
    }

    void newGroupGetsNextNumberAndMembers()
    {
        writeCatalogue(data_, true);
        auto window = openWindow();
        QVERIFY(window);
        editGroups(*window, [](QWidget* dialog) {
            auto* groups = dialog->findChild<QListWidget*>(QStringLiteral("GroupList_Lb"));
            // "Все" in the window: the first group is selected and its disks checked.
            QCOMPARE(groups->currentRow(), 0);
            QCOMPARE(row(dialog, QStringLiteral("Демо"))->checkState(0), Qt::Checked);
            QCOMPARE(row(dialog, QStringLiteral("Простой"))->checkState(0), Qt::Unchecked);
            QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("DiscCount_Lbl"))->text(),
                     QStringLiteral("Дисков в группе: 1"));
            // The answer is queued before Add_btn is clicked, so the name prompt is answered when
            // it opens.
            answerInputBox(QStringLiteral("Новая"));
            click(dialog, "Add_btn");
            // The new group is appended and becomes current, and no disk is checked in it yet.
            QCOMPARE(entries(groups), (QStringList{"A", "B", "C", "Новая"}));
            QCOMPARE(groups->currentRow(), 3);
            QCOMPARE(row(dialog, QStringLiteral("Демо"))->checkState(0), Qt::Unchecked);
            // Checking a box updates the count label at once, before OK is pressed.
            row(dialog, QStringLiteral("Простой"))->setCheckState(0, Qt::Checked);
            QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("DiscCount_Lbl"))->text(),
                     QStringLiteral("Дисков в группе: 1"));
            click(dialog, "Ok_BitBtn");
        });
        const store::DiskList list = storedList();
        QCOMPARE(list.groups.size(), size_t(4));
        const auto added = std::find_if(list.groups.begin(), list.groups.end(), [](const store::DiskGroup& g) {
            return g.name == text::toCp1251(QStringLiteral("Новая"));
        });
        QVERIFY(added != list.groups.end());
        // The highest existing number is 7, so the new group gets 7 + 1 = 8.
        QCOMPARE(added->number, 8);
        QVERIFY(store::isGroupMember(*store::findDiskById(list, kPlainId), 8));
        // The window's group filter holds the groups in the editor's order.
        auto* filter = testsupport::part<QComboBox>(*window, "CDGroups_Cb");
        QCOMPARE(filter->itemText(filter->count() - 1), QStringLiteral("Новая"));
    }

    void firstGroupIsNumberOne()
    {
        writeCatalogue(data_, false);
        auto window = openWindow();
        QVERIFY(window);
        editGroups(*window, [](QWidget* dialog) {
            auto* count = dialog->findChild<QLabel*>(QStringLiteral("DiscCount_Lbl"));
            // With no groups, both the count label and Delete start disabled, and adding the first
            // group enables the label.
            QVERIFY(!count->isEnabled());
            QVERIFY(!dialog->findChild<QPushButton*>(QStringLiteral("Delete_Btn"))->isEnabled());
            QCOMPARE(row(dialog, QStringLiteral("Демо"))->checkState(0), Qt::Unchecked);
            answerInputBox(QStringLiteral("Первая"));
            click(dialog, "Add_btn");
            QVERIFY(count->isEnabled());
            click(dialog, "Ok_BitBtn");
        });
        const store::DiskList list = storedList();
        QCOMPARE(list.groups.size(), size_t(1));
        // Without existing groups the numbering starts at 1.
        QCOMPARE(list.groups[0].number, 1);
    }

    void cancelLeavesTheDiskListAlone()
    {
        writeCatalogue(data_, true);
        auto window = openWindow();
        QVERIFY(window);
        // The bytes are taken before the dialog opens, so the comparison after Cancel shows that
        // the file was not touched.
        const std::string before = diskList();
        editGroups(*window, [](QWidget* dialog) {
            row(dialog, QStringLiteral("Простой"))->setCheckState(0, Qt::Checked);
            click(dialog, "Cancel_BitBtn");
        });
        QCOMPARE(diskList(), before);
        // The window's in-memory list keeps the old membership too, not only the file.
        QVERIFY(!store::isGroupMember(*store::findDiskById(window->diskList(), kPlainId), 3));

        // The same check closed by Enter in the disk rows is kept, as with OK.
        editGroups(*window, [](QWidget* dialog) {
            row(dialog, QStringLiteral("Простой"))->setCheckState(0, Qt::Checked);
            auto* disks = dialog->findChild<QTreeWidget*>(QStringLiteral("CDList"));
            disks->setFocus();
            // Enter in the disk tree acts as OK and closes the dialog, which lets editGroups
            // return.
            QTest::keyClick(disks, Qt::Key_Return);
        });
        // This time the list is read from the file, which proves that Enter saved the change.
        QVERIFY(store::isGroupMember(*store::findDiskById(storedList(), kPlainId), 3));
    }

    void deletingAGroupKeepsTheOthers()
    {
        writeCatalogue(data_, true);
        auto window = openWindow();
        QVERIFY(window);
        editGroups(*window, [](QWidget* dialog) {
            auto* groups = dialog->findChild<QListWidget*>(QStringLiteral("GroupList_Lb"));
            QString question;
            // The confirmation is answered Yes, and its text captured, before Delete is clicked.
            answerMessageBox(QMessageBox::Yes, &question);
            click(dialog, "Delete_Btn"); // "A", number 3
            QCOMPARE(question, QStringLiteral("Вы хотите удалить группу?"));
            QCOMPARE(entries(groups), (QStringList{"B", "C"}));
            // After the first entry is deleted, the new first entry, B, becomes current.
            QCOMPARE(groups->currentRow(), 0);
            // "B" (5) still holds the disk.
            QCOMPARE(row(dialog, QStringLiteral("Демо"))->checkState(0), Qt::Checked);
            // Deleting the last entry selects the one before it.
            groups->setCurrentRow(1);
            // Passing nullptr means the question text is not kept this time.
            answerMessageBox(QMessageBox::Yes, nullptr);
            click(dialog, "Delete_Btn");
            QCOMPARE(entries(groups), QStringList{"B"});
            QCOMPARE(groups->currentRow(), 0);
            click(dialog, "Ok_BitBtn");
        });
        const store::DiskList list = storedList();
        QCOMPARE(list.groups.size(), size_t(1));
        const store::TCDInfo* demo = store::findDiskById(list, kDemoId);
        // Deleting group 3 also removes it from the disk, and 5 moves into slot 0.
        QVERIFY(!store::isGroupMember(*demo, 3));
        QVERIFY(store::isGroupMember(*demo, 5));
        QCOMPARE(demo->Groups[0], 5);
    }

    void renamingToTheSameTextWritesNothing()
    {
        writeCatalogue(data_, true);
        auto window = openWindow();
        QVERIFY(window);
        const auto file = data_ / store::kDiskListFileName;
        // Both the timestamp and the bytes must stay the same, so the check fails even when a
        // write puts back identical bytes.
        const auto stamp = std::filesystem::last_write_time(file);
        const std::string before = diskList();
        editGroups(*window, [](QWidget* dialog) {
            // The new name is the group's current name, A.
            answerInputBox(QStringLiteral("A"));
            click(dialog, "Rename_Btn");
            click(dialog, "Ok_BitBtn");
        });
        QCOMPARE(diskList(), before);
        QVERIFY(std::filesystem::last_write_time(file) == stamp);

        editGroups(*window, [](QWidget* dialog) {
            answerInputBox(QStringLiteral("Альфа"));
            click(dialog, "Rename_Btn");
            // Enter in the group list closes the dialog as OK.
            auto* groups = dialog->findChild<QListWidget*>(QStringLiteral("GroupList_Lb"));
            groups->setFocus();
            QTest::keyClick(groups, Qt::Key_Return);
        });
        const store::DiskList list = storedList();
        // Group 3 keeps its number under the new name. The names are compared in the file's
        // Windows-1251 encoding.
        QVERIFY(std::any_of(list.groups.begin(), list.groups.end(), [](const store::DiskGroup& g) {
            return g.number == 3 && g.name == text::toCp1251(QStringLiteral("Альфа"));
        }));
    }
};

QTEST_MAIN(GroupEditorTest)
#include "test_group_editor.moc"
