// The pieces of the file lists that need no window: texts, row order, the incremental
// search, shading, tiles and their cache, the view-style cycle, single instance.

#include "store/disk_order.h"
#include "store/indexed_container.h"
#include "store/listing_tree.h"
#include "ui/disk_images.h"
#include "ui/display_format.h"
#include "ui/file_type_names.h"
#include "ui/folder_listing.h"
#include "ui/folder_tree_model.h"
#include "ui/icon_library.h"
#include "ui/record_tile.h"
#include "ui/row_shade.h"
#include "ui/thumbnail_tile.h"
#include "ui/tile_cache.h"
#include "ui/view_style.h"

#include "support/temp_dir.h"
#include "text/datetime.h"

#include <QApplication>
#include <QBuffer>
#include <QSignalSpy>
#include <QTest>

using namespace verolith;

namespace {

// Ten files "f0".."f9" plus two plain folders and one archive under one root.
std::unique_ptr<store::TDiskTree> makeTree(const std::vector<std::string>& files)
{
    // Tests the parts of the file lists that need no window: size and date texts, extensions and
    // type names, the order and incremental search of FolderListing rows, the collator order of
    // large folders, row shading, tile sizing and drawing, tiles from stored pictures and their
    // bounded cache, the tree root's icon and the view-style cycle. makeTree builds the shared
    // fixture. It has one root with the folders Beta and alpha and the archive cab.zip as
    // children, plus the given names as files numbered from 2 with sizes 0, 1000, 2000 and so on,
    // all inside the root's file range.
    auto tree = std::make_unique<store::TDiskTree>();
    auto root = std::make_unique<store::TDiskTreeNode>();
    root->name = "root";
    for (const char* name : {"Beta", "alpha"}) {
        auto child = std::make_unique<store::TDiskTreeNode>();
        child->name = name;
        child->parent = root.get();
        root->children.push_back(std::move(child));
    }
    auto archive = std::make_unique<store::TDiskTreeNode>();
    archive->name = "cab.zip";
    // The archive kind makes cab.zip list among the files, not the folders. In rowsSortAndSearch,
    // folderBoundary stays 2 and cab.zip sorts by name and by size with the files.
    archive->info.Kind = store::kArchiveFolder;
    archive->info.Size = 5;
    archive->parent = root.get();
    root->children.push_back(std::move(archive));
    for (size_t i = 0; i < files.size(); ++i) {
        store::TCDFileInfo file;
        file.Name = files[i];
        file.Size = static_cast<std::int64_t>(i) * 1000;
        file.Number = static_cast<std::int32_t>(i + 2);
        tree->files.push_back(file);
    }
    // The range is inclusive: three files give 0..2, and an empty list gives 0..-1.
    root->info.FileRange = {0, static_cast<std::int32_t>(files.size()) - 1};
    tree->roots.push_back(std::move(root));
    return tree;
}

QStringList captions(const ui::FolderListing& listing)
{
    QStringList out;
    for (int r = 0; r < listing.rowCount(); ++r)
        out << listing.caption(r);
    return out;
}

} // namespace

class ListPartsTest : public QObject {
    Q_OBJECT
private slots:
    void sizeTexts_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("expected");
        // Unit 0 is plain bytes, 1 is Кб and 2 is Мб. Digits are grouped by threes with a space,
        // and a negative size shows as 0.
        QTest::newRow("0 KB") << 1 << qint64(0) << QStringLiteral("0 Кб");
        QTest::newRow("1 byte") << 1 << qint64(1) << QStringLiteral("0 Кб");
        QTest::newRow("2 bytes") << 1 << qint64(2) << QStringLiteral("1 Кб");
        QTest::newRow("1024") << 1 << qint64(1024) << QStringLiteral("2 Кб");
        QTest::newRow("1 MiB") << 1 << qint64(1048576) << QStringLiteral("1 025 Кб");
        QTest::newRow("5 000 000") << 1 << qint64(5000000) << QStringLiteral("4 883 Кб");
        QTest::newRow("3 GB in MB") << 2 << qint64(3000000000LL) << QStringLiteral("2 862 Мб");
        QTest::newRow("2047 in MB") << 2 << qint64(2047) << QStringLiteral("0 Мб");
        // 2047 and 2048 bytes sit on either side of the point where the Мб text changes from 0 to
        // 1.
        QTest::newRow("2048 in MB") << 2 << qint64(2048) << QStringLiteral("1 Мб");
        QTest::newRow("bytes") << 0 << qint64(1234567) << QStringLiteral("1 234 567 б");
        QTest::newRow("negative") << 1 << qint64(-5) << QStringLiteral("0 Кб");
    }
    void sizeTexts()
    {
        QFETCH(int, unit);
        QFETCH(qint64, bytes);
        QFETCH(QString, expected);
        QCOMPARE(ui::formatSize(static_cast<ui::SizeUnit>(unit), bytes), expected);
    }

    void datesAndExtensions()
    {
        // The format is dd.mm.yy hh:mm. Seconds are dropped, not rounded, so 09:05:59 shows as
        // 09:05.
        QCOMPARE(ui::formatListDate(*text::encodeDateTime({2004, 2, 1, 9, 5, 59, 0})),
                 QStringLiteral("01.02.04 09:05"));
        // Only the last dot counts, and a dot that comes before a backslash gives no extension.
        QCOMPARE(ui::extensionOf("a.b.txt"), std::string_view(".txt"));
        QCOMPARE(ui::extensionOf("noext"), std::string_view());
        QCOMPARE(ui::extensionOf("dir.d\\file"), std::string_view());
        QCOMPARE(ui::extensionOf("c:name"), std::string_view());
        ui::FileTypeNames types;
        // An unknown extension gives 'Файл' followed by the extension without its dot. An empty
        // one gives 'Файл ' with a trailing space.
        QCOMPARE(types.typeName(".qqzz"), QStringLiteral("Файл qqzz"));
        QCOMPARE(types.typeName(""), QStringLiteral("Файл "));
        QVERIFY(!types.typeName(".txt").startsWith(QStringLiteral("Файл ")));
    }

    void rowsSortAndSearch()
    {
        auto tree = makeTree({"b.txt", "A.doc", "c.bin"});
        ui::FileTypeNames types;
        ui::FolderListing listing;
        // The pair is {column, descending}. Folders come first and keep their tree order (Beta,
        // alpha) even when the sort is by name, and files sort ignoring case, so A.doc comes
        // before b.txt.
        listing.show(tree->root(), tree.get(), {0, false}, types);
        QCOMPARE(listing.folderBoundary(), 2);
        QCOMPARE(captions(listing), (QStringList{"Beta", "alpha", "A.doc", "b.txt", "c.bin", "cab.zip"}));
        listing.show(tree->root(), tree.get(), {1, true}, types);
        // Column 1 sorts by size, descending here: c.bin 2000, A.doc 1000, cab.zip 5, b.txt 0.
        QCOMPARE(captions(listing), (QStringList{"Beta", "alpha", "c.bin", "A.doc", "cab.zip", "b.txt"}));
        // Search from row s, wrapping round; no match returns s.
        listing.show(tree->root(), tree.get(), {0, false}, types);
        QCOMPARE(listing.find(u"al", 0), 1);
        // 'be' from row 5 wraps to Beta at row 0, 'B.' matches b.txt ignoring case, and 'ca' from
        // row 4 passes c.bin to reach cab.zip at row 5.
        QCOMPARE(listing.find(u"be", 5), 0);
        QCOMPARE(listing.find(u"B.", 5), 3);
        QCOMPARE(listing.find(u"ca", 4), 5);
        QCOMPARE(listing.find(u"zz", 3), 3);
        // Rows outside the list are empty.
        QCOMPARE(listing.caption(-1), QString());
        // Row 99 has neither a node nor a file.
        QVERIFY(!listing.row(99).node && !listing.row(99).file);
    }

    void namesSortLatinBeforeCyrillic()
    {
        // "фото.zip", "Ёлка", "еда" in Windows-1251: the order of the disk list and
        // the tree, Latin first and "ё" beside "е", whatever the letter case.
        auto tree = makeTree({"\xF4\xEE\xF2\xEE.zip", "file_id.diz", "\xA8\xEB\xEA\xE0", "Zeta.txt", "\xE5\xE4\xE0"});
        ui::FileTypeNames types;
        ui::FolderListing listing;
        listing.show(tree->root(), tree.get(), {0, false}, types);
        // Case is ignored among the Latin names as well: cab.zip, file_id.diz, Zeta.txt.
        QCOMPARE(captions(listing),
                 (QStringList{"Beta", "alpha", "cab.zip", "file_id.diz", "Zeta.txt", QString::fromUtf8("еда"),
                              QString::fromUtf8("Ёлка"), QString::fromUtf8("фото.zip")}));
    }

    void largeFoldersFollowTheCollator_data()
    {
        // Names the weight table orders, and names that go to the collator (on two
        // threads once a folder is large).
        QTest::addColumn<QByteArray>("odd"); // stored text
        QTest::newRow("letters with marks") << QByteArray("\xA8\xEB\xEA\xE0 \xB8");
        QTest::newRow("signs outside the table") << QByteArray("\xB9 5 \x96 ");
        QTest::newRow("escapes") << QByteArray("<2603>");
    }
    void largeFoldersFollowTheCollator()
    {
        QFETCH(QByteArray, odd);
        // "елка", "ёлка", "ЕЛКА" and the odd one.
        const std::string stems[] = {
            "file", "FILE", "\xE5\xEB\xEA\xE0", "\xB8\xEB\xEA\xE0", "\xC5\xCB\xCA\xC0", odd.toStdString()};
        std::vector<std::string> names;
        // There are 5000 names: the six stems in turn, each followed by (i * 7919) % 1000, a
        // number from 0 to 999. The names therefore repeat and arrive out of order, and the test
        // relies on 5000 counting as a large folder.
        for (int i = 0; i < 5000; ++i)
            names.push_back(stems[static_cast<size_t>(i) % std::size(stems)] + std::to_string((i * 7919) % 1000));
        auto tree = makeTree(names);
        ui::FileTypeNames types;
        // The order is checked against the same collator the store sorts with, comparing
        // neighbours only.
        const QCollator collator = store::nameCollator();
        for (bool descending : {false, true}) {
            ui::FolderListing listing;
            listing.show(tree->root(), tree.get(), {0, descending}, types);
            // Two folders, cab.zip and the 5000 files.
            QCOMPARE(listing.rowCount(), 2 + 1 + 5000);
            // mid(2) skips the folders, and cab.zip stays because it is sorted with the files.
            const QStringList shown = captions(listing).mid(2);
            for (qsizetype k = 1; k < shown.size(); ++k) {
                const int c = collator.compare(shown[k - 1], shown[k]);
                // Neighbours that compare equal pass either way, since the names repeat.
                QVERIFY2(descending ? c >= 0 : c <= 0, qPrintable(shown[k - 1] + " / " + shown[k]));
            }
        }
    }

    void damagedFileRangeStaysInside()
    {
        auto tree = makeTree({"a", "b"});
        // A range that reaches past both ends is clipped to the two existing files, giving the
        // three children plus a and b.
        tree->root()->info.FileRange = {-4, 40};
        ui::FileTypeNames types;
        ui::FolderListing listing;
        listing.show(tree->root(), tree.get(), {0, false}, types);
        QCOMPARE(listing.rowCount(), 3 + 2);
    }

    void rowShade()
    {
        // 97 keeps 97 percent of each channel: 255 * 0.97 = 247.35, which gives 247.
        QCOMPARE(ui::shadeColor(QColor(255, 255, 255), 97), QColor(247, 247, 247));
        // 50 * 0.97 = 48.5 rounds to the even 48; 150 * 0.97 = 145.5 to 146.
        QCOMPARE(ui::shadeColor(QColor(50, 150, 0), 97), QColor(48, 146, 0));
    }

    void tiles()
    {
        // The longer side is fitted to 128 and the aspect ratio kept: 1024x512 becomes 128x64, and
        // 300x600 becomes 64x128.
        QCOMPARE(ui::stretchedSize({1024, 512}, 128), QSize(128, 64));
        QCOMPARE(ui::stretchedSize({300, 600}, 128), QSize(64, 128));
        QImage small(64, 48, QImage::Format_RGB32);
        small.fill(Qt::green);
        // A picture smaller than the tile is not enlarged but centred: its left edge is at x 32 =
        // (128 - 64) / 2, and its top at y 40 = (128 - 48) / 2.
        const QImage tile = ui::renderTile(small, {}, 128, false, Qt::white).toImage();
        QCOMPARE(tile.pixelColor(32, 40), QColor(Qt::green));    // left edge of the picture
        QCOMPARE(tile.pixelColor(31, 40), QColor(Qt::white));    // just outside it
        // The frame covers the tile's outer pixels, black on the right and light grey on the left.
        QCOMPARE(tile.pixelColor(127, 64), QColor(Qt::black));   // frame right
        QCOMPARE(tile.pixelColor(0, 64), QColor(Qt::lightGray)); // frame left
        QImage wide(1024, 512, QImage::Format_RGB32);
        wide.fill(Qt::blue);
        // 1024x512 shrinks to 128x64 and is placed from y 32 = (128 - 64) / 2, so row 33 is blue
        // and row 31 shows the background.
        const QImage stretched = ui::renderTile(wide, {}, 128, false, Qt::white).toImage();
        QCOMPARE(stretched.pixelColor(64, 33), QColor(Qt::blue));
        QCOMPARE(stretched.pixelColor(64, 31), QColor(Qt::white));
    }

    // Rows of the catalogue and the results: a picture inside an archive shows the
    // thumbnail the scan stored for it, a program its stored large icon; other files,
    // programs without a stored icon and folder rows show the row's own icon.
    void recordTiles()
    {
        testsupport::TempDir dir;
        const auto container = dir / "ico.fld";
        auto bytes = [](const QImage& image, const char* format) {
            QByteArray out;
            QBuffer buffer(&out);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, format);
            return out.toStdString();
        };
        QImage red(64, 48, QImage::Format_RGB32);
        red.fill(Qt::red);
        QImage blue(32, 32, QImage::Format_ARGB32);
        blue.fill(Qt::blue);
        store::TSortArray index;
        // The entries are keyed by file number: 5 and 7 hold JPEG pictures, and 6 holds an ICO
        // stored as 6_b.
        QVERIFY(store::addEntry(index, container, "5.jpg", bytes(red, "JPEG")));
        QVERIFY(store::addEntry(index, container, "6_b.ico", bytes(blue, "ICO")));
        QVERIFY(store::addEntry(index, container, "7.jpg", bytes(red, "JPEG")));
        QVERIFY(store::saveIndex(index, dir / "ico.idx"));
        ui::DiskImages images;
        images.reset(container, &index);
        QPixmap greenPixmap(32, 32);
        greenPixmap.fill(Qt::green);
        const QIcon green(greenPixmap);

        struct Case {
            const char* name;
            const char* path;
            std::int32_t number;
            QColor middle;
        };
        const Case cases[] = {
            {"member.JPG", "pack.zip|\\", 5, Qt::red},
            {"tool.exe", "bin\\", 6, Qt::blue},
            {"notes.txt", "", 7, Qt::green}, // not a picture: its stored JPEG is not asked
            {"other.exe", "", 8, Qt::green},
        };
        ui::TileCache cache;
        // The cache is sized for a 1000x1000 viewport with 128-pixel tiles before use.
        cache.resize({1000, 1000}, 128);
        int row = 0;
        for (const Case& c : cases) {
            store::TFileInfo file;
            file.Name = c.name;
            file.Path = c.path;
            file.Number = c.number;
            const QImage tile =
                ui::recordTile(
                    cache, row++, &images, file.Number, ui::storedPicturesOf(file), [&] { return green; }, 128, false)
                    .toImage();
            QCOMPARE(tile.size(), QSize(128, 128));
            const QColor middle = tile.pixelColor(64, 64);
            // Each channel is allowed to differ by up to 40, since JPEG storage and scaling shift
            // the colours.
            QVERIFY2(qAbs(middle.red() - c.middle.red()) < 40 && qAbs(middle.green() - c.middle.green()) < 40
                         && qAbs(middle.blue() - c.middle.blue()) < 40,
                     c.name);
        }
        // A row with nothing to look up (a catalogue folder) shows its own icon.
        const QImage folder = ui::recordTile(
                                  cache, row++, &images, 5, {}, [&] { return green; }, 128, false)
                                  .toImage();
        QCOMPARE(folder.pixelColor(64, 64), QColor(Qt::green));
        // A link tries both: the thumbnail first, then the large icon.
        const QImage link = ui::recordTile(
                                cache, row, &images, 6, {true, true}, [&] { return green; }, 128, false)
                                .toImage();
        QCOMPARE(link.pixelColor(64, 64), QColor(Qt::blue));
    }

    void tileCacheIsBoundedByTheViewport()
    {
        ui::TileCache cache;
        cache.resize({600, 400}, 128);
        const auto capacity = cache.capacity();
        // The capacity follows from the viewport and the tile size, and the test only bounds it
        // from below.
        QVERIFY(capacity >= 14);
        for (int i = 0; i < 20000; ++i)
            cache.insert(i, QPixmap(1, 1));
        // After 20000 inserts the cache holds exactly capacity entries, and the latest one is
        // among them.
        QCOMPARE(cache.size(), capacity);
        QVERIFY(cache.find(19999));
        cache.resize({100, 100}, 128);
        QCOMPARE(cache.capacity(), capacity); // never shrinks
        cache.reset();
        QCOMPARE(cache.size(), 0);
    }

    // The tree's root shows the disc image for a disc and the folder image for a
    // scanned folder; the folders below keep the folder image either way.
    void treeRootShowsTheKindOfDisk()
    {
        ui::IconLibrary icons;
        auto tree = makeTree({"f0"});
        ui::FolderTreeModel model(icons);
        auto imageAt = [&](const QModelIndex& index) {
            return index.data(Qt::DecorationRole).value<QIcon>().pixmap(16, 16).toImage();
        };
        // QIcon has no equality, so the 16x16 pixmaps are compared as images.
        const QImage disc = icons.icon(ui::kDiscIcon).pixmap(16, 16).toImage();
        const QImage folder = icons.icon(ui::kClosedFolderIcon).pixmap(16, 16).toImage();
        QVERIFY(disc != folder);
        for (bool isDisc : {true, false}) {
            // The same model is given the tree twice, first as a disc and then as a folder, and
            // each call decides the root's image.
            model.setTree(tree.get(), nullptr, QStringLiteral("Диск"), isDisc);
            const QModelIndex root = model.index(0, 0);
            QCOMPARE(imageAt(root), isDisc ? disc : folder);
            // The first child of the root is the folder Beta.
            QCOMPARE(imageAt(model.index(0, 0, root)), folder);
        }
    }

    void viewStyleCycle()
    {
        using ui::ViewStyle;
        // The full cycle goes Table, Thumbnails, LargeIcons. The plain cycle never lands on
        // Thumbnails: Table goes to LargeIcons, and Thumbnails goes to SmallIcons.
        QCOMPARE(ui::nextViewStyle(ViewStyle::Table), ViewStyle::Thumbnails);
        QCOMPARE(ui::nextViewStyle(ViewStyle::Thumbnails), ViewStyle::LargeIcons);
        QCOMPARE(ui::nextPlainViewStyle(ViewStyle::Table), ViewStyle::LargeIcons);
        QCOMPARE(ui::nextPlainViewStyle(ViewStyle::Thumbnails), ViewStyle::SmallIcons);
        // Setting 4 maps to Thumbnails in both directions. 6 also reads back as Thumbnails, and 2
        // reads as List.
        QCOMPARE(ui::viewStyleSetting(ViewStyle::Thumbnails), 4);
        QCOMPARE(ui::viewStyleFromSetting(4), ViewStyle::Thumbnails);
        QCOMPARE(ui::viewStyleFromSetting(6), ViewStyle::Thumbnails);
        QCOMPARE(ui::viewStyleFromSetting(2), ViewStyle::List);
    }
};

QTEST_MAIN(ListPartsTest)
#include "test_list_parts.moc"
