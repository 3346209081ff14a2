// Duplicate groups on the results page: one tree node per group with its disks and
// folders below, groups kept in their order by every sort, and the page's selection
// and folder lookups working below a group.

#include "found_records.h"

#include "store/disk_list.h"
#include "text/codepage.h"
#include "ui/duplicates_dialog.h"
#include "ui/file_type_names.h"
#include "ui/found_list_model.h"
#include "ui/found_tree_model.h"
#include "ui/icon_library.h"
#include "ui/properties_dialog.h"
#include "ui/search_results_page.h"

#include <QTest>
#include <QTreeView>

using namespace verolith;
using namespace verolith::testsupport;

namespace {

// Two groups, the smaller-named one wasting more, so a sort by name would swap them.
std::vector<dups::DuplicateGroup> groups()
{
    return {{5000, {foundRecord("F1", "", "z.iso", 5000), foundRecord("C1", "\\pack.zip|\\in", "z.iso", 5000)}},
            {10,
             {foundRecord("F1", "\\a", "a.txt", 10), foundRecord("F1", "\\b", "a.txt", 10),
              foundRecord("C1", "", "a.txt", 10)}}};
}

} // namespace

class DuplicatesViewTest : public QObject {
    Q_OBJECT
private slots:
    void groupsHoldTheirDisksAndFolders()
    {
        const store::DiskList disks = twoFoundDisks();
        auto results = ui::duplicateResults(groups(), disks);
        QCOMPARE(results->files.size(), size_t{5});
        const auto& roots = results->tree.roots;
        QCOMPARE(roots.size(), size_t{2});
        QVERIFY(roots[0]->groupNode && roots[1]->groupNode);
        QCOMPARE(text::fromCp1251(roots[0]->name), QStringLiteral("2 шт. по 5 Кб, лишних 5 Кб"));
        // The disc comes first below its group, as at the root of a search.
        const ui::FoundNode& disc = *roots[0]->children[0];
        QVERIFY(disc.diskNode);
        QCOMPARE(disc.diskId, std::string("C1"));
        const ui::FoundNode& inner = *disc.children[0]->children[0];
        QCOMPARE(inner.name, std::string("in"));
        QCOMPARE(results->files[static_cast<size_t>(inner.first)].Name, std::string("z.iso"));
        QCOMPARE(ui::diskNodeOf(&inner), &disc);
        QCOMPARE(ui::diskNodeOf(roots[0].get()), nullptr);
        QCOMPARE(ui::nodeNames(inner), (std::vector<std::string>{"beta", "pack.zip|", "in"}));
        QCOMPARE(ui::nodePath(inner), std::string("\\pack.zip|\\in"));

        ui::sortFoundTree(results->tree, 0, true);
        QCOMPARE(results->tree.roots[0]->children.size(), size_t{2});
        QVERIFY(results->tree.roots[0]->name.find("5000") == std::string::npos);
        QCOMPARE(results->tree.roots[0]->children[0]->diskId, std::string("C1"));
        // Folders below a group still sort, and keep their results.
        const ui::FoundNode& b = *results->tree.roots[1]->children[1]->children[0];
        QCOMPARE(b.name, std::string("b"));
        QCOMPARE(results->files[static_cast<size_t>(b.first)].Path, std::string("\\b"));
    }

    void pageSelectionBelowAGroup()
    {
        const store::DiskList disks = twoFoundDisks();
        ui::IconLibrary icons;
        ui::FileTypeNames types;
        ui::SearchResultsPage page("/nonexistent", icons, types);
        page.setResults(ui::duplicateResults(groups(), disks), disks);
        page.setListMode(false);
        QTreeView* tree = page.tree();
        const QModelIndex group = page.treeModel()->index(0, 0);
        tree->setCurrentIndex(group);
        // The group's rows are its disks; a group is no folder and has no objects.
        QCOMPARE(page.listModel()->rowCount(), 2);
        QVERIFY(page.listModel()->rowAt(0).node->diskNode);
        std::string diskNodeId;
        QVERIFY(page.selection(diskNodeId).objects.empty());
        QVERIFY(!page.selectedFolder());
        QCOMPARE(page.currentEntry().number, -1);

        const QModelIndex pack = page.treeModel()->index(0, 0, page.treeModel()->index(0, 0, group));
        tree->setCurrentIndex(pack);
        const auto folder = page.selectedFolder();
        QVERIFY(folder);
        QCOMPARE(folder->DiskId, std::string("C1"));
        QCOMPARE(folder->Name, std::string("pack.zip"));
        QCOMPARE(folder->Path, std::string("\\beta"));

        page.setListMode(true);
        QCOMPARE(page.listModel()->rowCount(), 5);
        QCOMPARE(page.listModel()->rowAt(0).file->Name, std::string("z.iso"));
    }
};

QTEST_MAIN(DuplicatesViewTest)
#include "test_duplicates_view.moc"
