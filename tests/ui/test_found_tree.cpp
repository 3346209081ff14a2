// The results tree and list built from ordered result records: nodes and ranges, the
// tree's order, and the rows of both list modes.

#include "found_records.h"

#include "store/disk_list.h"
#include "ui/file_type_names.h"
#include "ui/found_list_model.h"
#include "ui/found_tree.h"
#include "ui/icon_library.h"
#include "ui/tile_cache.h"

#include <QTest>

using namespace verolith;
using namespace verolith::testsupport;

namespace {

// Builds a results tree from a few result records on two known disks and one unknown disk, then
// checks its nodes, the sort by column and direction, and the rows the list model shows in list
// mode and in tree mode. Each folder node that holds results has a half-open range [first, end)
// into the records. Because the records come grouped by disk and folder, each such folder's
// results form one unbroken run. names() turns a node list into its captions so that orders can be
// compared in one line.
QStringList names(const std::vector<std::unique_ptr<ui::FoundNode>>& nodes)
{
    QStringList out;
    for (const auto& n : nodes)
        out << QString::fromStdString(n->name);
    return out;
}

} // namespace

class FoundTreeTest : public QObject {
    Q_OBJECT
private slots:
    void nodesAndRanges()
    {
        const store::DiskList disks = twoFoundDisks();
        const std::vector<store::TFileInfo> results{
            foundRecord("F1", "", "root.txt"),
            foundRecord("F1", "\\soft\\tools.zip|\\bin", "a.exe"),
            foundRecord("F1", "\\soft\\tools.zip|\\bin", "b.exe"),
            foundRecord("C1", "\\x\\y", "deep.txt"),
            foundRecord("GONE", "", "lost.txt"),
        };
        // The id GONE matches neither disk of twoFoundDisks, yet it still gets a root, captioned
        // with the id and placed after the two known disks.
        ui::FoundTree tree = ui::buildFoundTree(results, disks);
        QCOMPARE(names(tree.roots), (QStringList{"alpha", "beta", "GONE"}));
        const ui::FoundNode& alpha = *tree.roots[0];
        // root.txt is record 0 and has an empty folder, so the disk node itself holds the range
        // from 0 to 1.
        QCOMPARE(std::pair(alpha.first, alpha.end), std::pair(0, 1));
        const ui::FoundNode& tools = *alpha.children[0]->children[0];
        // The archive node only groups nodes: the part of the path after '|' becomes its child,
        // and the records hang below that child.
        QVERIFY(tools.archive && !tools.hasRange());
        QCOMPARE(QString::fromStdString(tools.name), QStringLiteral("tools.zip"));
        const ui::FoundNode& bin = *tools.children[0];
        // a.exe and b.exe are records 1 and 2, which gives first 1 and end 3.
        QCOMPARE(std::pair(bin.first, bin.end), std::pair(1, 3));
        QCOMPARE(QString::fromStdString(ui::nodePath(bin)), QStringLiteral("\\soft\\tools.zip|\\bin"));
        // The name chain starts with the disk's caption and keeps the '|' on the archive's
        // segment, while nodePath joins only the segments below the disk.
        QCOMPARE(ui::nodeNames(bin), (std::vector<std::string>{"alpha", "soft", "tools.zip|", "bin"}));
        // A disk whose results all lie in subfolders has no range of its own.
        QVERIFY(!tree.roots[1]->hasRange());
        QCOMPARE(ui::resultsBelow(*tree.roots[1]), 1);
        // beta is flagged as a disc, and the sorts in treeOrder keep it first among the roots.
        QVERIFY(tree.roots[1]->disc);
    }

    void treeOrder()
    {
        const store::DiskList disks = twoFoundDisks();
        const std::vector<store::TFileInfo> results{
            foundRecord("F1", "\\b.zip|", "1"),
            foundRecord("F1", "\\c", "2"),
            foundRecord("F1", "\\a", "3"),
            foundRecord("C1", "", "4"),
        };
        ui::FoundTree tree = ui::buildFoundTree(results, disks);
        ui::sortFoundTree(tree, 0, false);
        // The disc first at the root, plain folders before archives, then names.
        QCOMPARE(names(tree.roots), (QStringList{"beta", "alpha"}));
        // roots[1] is now alpha. Among its children the plain folders a and c come before the
        // archive b.zip.
        QCOMPARE(names(tree.roots[1]->children), (QStringList{"a", "c", "b.zip"}));
        ui::sortFoundTree(tree, 0, true);
        QCOMPARE(names(tree.roots), (QStringList{"beta", "alpha"}));
        // Descending order reverses the names only within a kind: the archive stays after the
        // folders and the disc stays first.
        QCOMPARE(names(tree.roots[1]->children), (QStringList{"c", "a", "b.zip"}));
        // The sort renumbers each node's row to its new position.
        QCOMPARE(tree.roots[1]->children[1]->row, 1);
        // Other columns keep the kinds' order only.
        ui::sortFoundTree(tree, 1, false);
        // The names within each kind stay as the previous descending sort left them.
        QCOMPARE(names(tree.roots[1]->children), (QStringList{"c", "a", "b.zip"}));
    }

    void listRows()
    {
        const store::DiskList disks = twoFoundDisks();
        ui::FoundResults found;
        // The sizes are 5 and 2048 bytes. In the default unit 2048 bytes show as 3 Кб, in line
        // with sizeTexts in the list parts, where 1024 bytes give 2 Кб.
        found.files = {foundRecord("F1", "\\soft\\tools.zip|\\bin", "a.exe", 5),
                       foundRecord("F1", "\\soft\\tools.zip|\\bin", "b.dat", 2048)};
        found.disks.add("F1");
        found.disks.rank(disks);
        found.tree = ui::buildFoundTree(found.files, disks);
        ui::IconLibrary icons;
        ui::FileTypeNames types;
        ui::TileCache tiles;
        ui::FoundListModel model(icons, types, tiles);
        model.setResults(&found, disks);
        model.showList();
        // The folder column drops the archive's '|': \soft\tools.zip|\bin shows as
        // \soft\tools.zip\bin.
        QCOMPARE(model.index(0, ui::FoundListModel::FolderColumn).data().toString(),
                 QStringLiteral("\\soft\\tools.zip\\bin"));
        QCOMPARE(model.index(1, ui::FoundListModel::SizeColumn).data().toString(), QStringLiteral("3 Кб"));
        // In list mode column 0 shows the disk's caption, not the file name.
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("alpha"));
        // A row beyond the data has no cells.
        QVERIFY(!model.index(2, 0).data().isValid());
        // find(text, start) begins at start, ignores case and wraps round, matching file names
        // rather than the disk caption. 'B' from row 1 finds b.dat there. 'A' from row 1 skips
        // b.dat even though its caption alpha starts with A, and wraps to a.exe at row 0.
        QCOMPARE(model.find(QStringLiteral("B"), 1), 1);
        QCOMPARE(model.find(QStringLiteral("A"), 1), 0);
        QCOMPARE(model.find(QStringLiteral("zz"), 1), 1);
        // Tree mode on the archive: one folder row.
        const ui::FoundNode* tools = found.tree.roots[0]->children[0]->children[0].get();
        // Given the archive node, tree mode lists that node's children, here the single folder
        // bin, shown with the folder type text.
        model.showNode(tools, {});
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("Папка с файлами"));
        // The folder row keeps a pointer to its tree node.
        QVERIFY(model.rowAt(0).node);
    }
};

QTEST_MAIN(FoundTreeTest)
#include "test_found_tree.moc"
