// The disk list model and its view order without a window: the order against the
// catalogue's own list-view order, the group filter, check boxes kept by disk id, and
// renames that only ask.

#include "store/disk_list.h"
#include "store/disk_order.h"
#include "text/catalogue_name.h"
#include "ui/disk_list_model.h"
#include "ui/disk_list_sort_model.h"
#include "ui/icon_library.h"

#include <QSignalSpy>
#include <QTest>

using namespace verolith;

namespace {

// One disk to build: its id, its name as UTF-8, its kind, and its group ids, which fill the
// record's Groups slots in order from slot 0.
struct DiskSpec {
    const char* id;
    const char* name;
    std::int32_t kind;
    std::vector<std::int32_t> groups;
};

// Builds a list that owns one TCDInfo per spec, in the specs' order. Each name goes through
// toCatalogueText, so the model and the sorting see it in the form the catalogue stores.
store::DiskList makeList(const std::vector<DiskSpec>& specs)
{
    store::DiskList list;
    for (const auto& spec : specs) {
        auto disk = std::make_unique<store::TCDInfo>();
        disk->DiskId = spec.id;
        disk->Name = text::toCatalogueText(QString::fromUtf8(spec.name));
        disk->Kind = spec.kind;
        for (size_t i = 0; i < spec.groups.size(); ++i)
            disk->Groups[i] = spec.groups[i];
        list.disks.push_back(std::move(disk));
    }
    return list;
}

// Reads the display text of column 0 row by row. It takes any QAbstractItemModel, so it reads the
// plain model and the sorting proxy alike.
QStringList captions(const QAbstractItemModel& model)
{
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r)
        out << model.index(r, 0).data().toString();
    return out;
}

// DiskIdRole gives the id as bytes, so each one is turned back into a QString as Latin-1 before it
// is compared with the expected ids.
QStringList ids(const QAbstractItemModel& model)
{
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r)
        out << QString::fromLatin1(model.index(r, 0).data(ui::DiskListModel::DiskIdRole).toByteArray());
    return out;
}

// Short names for the two disk kinds, to keep the spec tables narrow.
constexpr std::int32_t kDisc = store::kDiscKind;
constexpr std::int32_t kFolder = store::kFolderKind;

} // namespace

// Each test builds its own models; all of them draw on the one icon library held here.
class DiskListModelTest : public QObject {
    Q_OBJECT

    ui::IconLibrary icons_;

private slots:
    // Runs the order test once for each value of the catalogue's sort flag.
    void viewOrderIsTheCataloguesOrder_data()
    {
        QTest::addColumn<bool>("sortFlag");
        QTest::newRow("flag set: folders first, A to Z") << true;
        QTest::newRow("flag clear: the exact reverse") << false;
    }

    // Latin before Cyrillic, "ё" beside "е", case ignored, and two names equal but for
    // case: those keep the disk list's order, as the catalogue's stable sort does.
    void viewOrderIsTheCataloguesOrder()
    {
        QFETCH(bool, sortFlag);
        store::DiskList list = makeList({{"1", "beta", kDisc, {}},
                                         {"2", "Альфа", kFolder, {}},
                                         {"3", "alpha", kDisc, {}},
                                         {"4", "ёж", kFolder, {}},
                                         {"5", "Ель", kFolder, {}},
                                         {"6", "ALPHA", kDisc, {}},
                                         {"7", "zeta", kFolder, {}},
                                         {"8", "Диск", kDisc, {}}});
        // The flag is stored in the list and also used to sort it. The expected ids below come
        // from listViewRows over this same sorted list, so names equal but for case ("alpha",
        // "ALPHA") are checked in whatever order the store's sort left them.
        list.sortFlag = sortFlag;
        store::sortDiskList(list.disks, sortFlag);
        ui::DiskListModel model(icons_);
        ui::DiskListSortModel sorted;
        sorted.setSourceModel(&model);
        model.setDiskList(&list);
        // Ascending stands for a set flag and descending for a clear one, which the second data
        // row describes as the exact reverse.
        sorted.sort(0, sortFlag ? Qt::AscendingOrder : Qt::DescendingOrder);

        QStringList expected;
        // kAllDisksGroup filters nothing, so every disk of the list is expected, in the
        // catalogue's list-view order.
        for (const store::TCDInfo* disk : store::listViewRows(list, store::kAllDisksGroup))
            expected << QString::fromStdString(disk->DiskId);
        QCOMPARE(ids(sorted), expected);
        // Flag set: folders come first and Latin comes before Cyrillic, so "zeta", the only Latin
        // folder, leads. Flag clear: the reverse starts with the last disc, "Диск", the only
        // Cyrillic disc name.
        QCOMPARE(captions(sorted).first(), sortFlag ? QStringLiteral("zeta") : QStringLiteral("Диск"));
    }

    void groupFilter()
    {
        // a1 is in group 3, a2 is in groups 5 and 3, and a3 is in no group.
        store::DiskList list =
            makeList({{"a1", "Один", kDisc, {3}}, {"a2", "Два", kFolder, {5, 3}}, {"a3", "Три", kDisc, {}}});
        ui::DiskListModel model(icons_);
        model.setDiskList(&list);
        QCOMPARE(ids(model), (QStringList{"a1", "a2", "a3"}));
        // a2 matches group 3 through its second Groups slot, which shows that every slot is
        // checked, not only the first.
        model.setGroup(3);
        QCOMPARE(ids(model), (QStringList{"a1", "a2"}));
        model.setGroup(5);
        QCOMPARE(ids(model), QStringList{"a2"});
        // kNoDisksGroup is a filter that matches no disk, so the view is empty.
        model.setGroup(store::kNoDisksGroup);
        QCOMPARE(model.rowCount(), 0);

        model.setGroup(store::kAllDisksGroup);
        // rowOf finds a disk's current row from its id, so the test does not depend on row
        // numbers.
        const QModelIndex folder = model.index(model.rowOf("a2"), 0);
        QCOMPARE(folder.data().toString(), QStringLiteral("Два"));
        QCOMPARE(folder.data(ui::DiskListModel::KindRole).toInt(), kFolder);
        // The tooltip is "id, size Мб". The size is 0 because makeList sets none.
        QCOMPARE(folder.data(Qt::ToolTipRole).toString(), QStringLiteral("a2, 0 Мб"));
        // While the model is not checkable, a row has no check-state data at all, rather than
        // Unchecked.
        QVERIFY(!folder.data(Qt::CheckStateRole).isValid());
    }

    // Checks belong to disk ids: they survive refills, a row filtered out keeps its
    // check, and a record freed under the model is never read.
    void checksAreKeptByDiskId()
    {
        // c1 and c3 are in group 2; c2 is in no group.
        store::DiskList list =
            makeList({{"c1", "Один", kDisc, {2}}, {"c2", "Два", kDisc, {}}, {"c3", "Три", kFolder, {2}}});
        ui::DiskListModel model(icons_);
        QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable));
        model.setCheckable(true);
        model.setDiskList(&list);
        QVERIFY(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
        QSignalSpy changes(&model, &ui::DiskListModel::checkedChanged);

        QVERIFY(model.setData(model.index(model.rowOf("c3"), 0), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(model.setData(model.index(model.rowOf("c2"), 0), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(changes.size(), 2);
        QCOMPARE(changes.at(0).at(0).value<std::string>(), std::string("c3"));
        QCOMPARE(model.index(model.rowOf("c3"), 0).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
        QCOMPARE(model.index(model.rowOf("c1"), 0).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
        // c2 comes before c3 here, although c3 was checked first.
        QCOMPARE(model.checkedIds(), (std::vector<std::string>{"c2", "c3"}));

        // The disk of the first row goes from the list; the others move up a row.
        list.disks.erase(list.disks.begin());
        // refill rebuilds the rows from the shortened list. c2 is now row 0 and still checked,
        // because checks are stored by id, not by row.
        model.refill();
        QCOMPARE(ids(model), (QStringList{"c2", "c3"}));
        QCOMPARE(model.index(0, 0).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);

        model.setGroup(2);
        QCOMPARE(model.checkedIds(), std::vector<std::string>{"c3"});
        model.setGroup(store::kAllDisksGroup);
        QVERIFY(model.isChecked("c2"));
        // Row 0 is c2 again under the all-disks filter. Unchecking it is the third checkedChanged
        // signal.
        QVERIFY(model.setData(model.index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(model.checkedIds(), std::vector<std::string>{"c3"});
        QCOMPARE(changes.size(), 3);
    }

    void renameIsOnlyARequest()
    {
        store::DiskList list = makeList({{"r1", "Старое", kDisc, {}}});
        ui::DiskListModel model(icons_);
        model.setDiskList(&list);
        QSignalSpy requests(&model, &ui::DiskListModel::renameRequested);
        const QModelIndex row = model.index(0, 0);

        // By default rows are not editable, and setData with a new name returns false.
        QVERIFY(!(model.flags(row) & Qt::ItemIsEditable));
        QVERIFY(!model.setData(row, QStringLiteral("Новое")));
        model.setRenamable(true);
        QVERIFY(model.flags(row) & Qt::ItemIsEditable);
        QVERIFY(model.setData(row, QStringLiteral("Старое"))); // unchanged: nothing to ask
        QCOMPARE(requests.size(), 0);
        // A different name is accepted and only emits renameRequested with the disk id and the new
        // name.
        QVERIFY(model.setData(row, QStringLiteral("Новое")));
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.at(0).at(0).value<std::string>(), std::string("r1"));
        QCOMPARE(requests.at(0).at(1).toString(), QStringLiteral("Новое"));
        // The list is the owner's to change; until it does, a refill shows the stored name.
        QCOMPARE(text::displayText(list.disks.front()->Name), QStringLiteral("Старое"));
        model.refill();
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("Старое"));
    }
};

// QTEST_MAIN gives the test its own main function, which creates the application object and runs
// the private slots.
QTEST_MAIN(DiskListModelTest)
#include "test_disk_list_model.moc"
