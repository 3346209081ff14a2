// Opening a catalogued disk of 1 000 000 entries in the main window: the time from
// choosing the disk to its root folder shown, and the heap the loaded disk keeps per
// entry. The reference is reading the same listing line by line without parsing;
// both are timed in turn, and the medians of the repeats are compared.
// Then a folder of 200 000 files (Latin and Cyrillic names, eight extensions) sorted
// by each column of the file list.
//
// What the window shows must not change with the speed: every folder of the loaded
// disk is shown once and its rows hashed, and each sorted column is hashed in row
// order and checked against the collator. The hashes are those of the plain loader
// and sort this benchmark was first run against.

#include "bench_measure.h"
#include "platform/fake_placement_store.h"
#include "store/disk_list.h"
#include "store/disk_order.h"
#include "store/listing_format.h"
#include "store/listing_tree.h"
#include "support/temp_dir.h"
#include "support/writer_lock.h"
#include "text/catalogue_name.h"
#include "text/codepage.h"
#include "ui/disk_list_panel.h"
#include "ui/display_format.h"
#include "ui/file_list_model.h"
#include "ui/file_type_names.h"
#include "ui/folder_listing.h"
#include "ui/main_window.h"
#include "ui/search_task.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTreeView>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

using namespace verolith;

using bench::heapInUse;
using bench::seconds;

namespace {

constexpr int kFolders = 10000;
constexpr int kFilesPerFolder = 99; // with the folder lines: 1 000 000 entries

// What the window showed of the big disk and of each sorted column, with the loader
// and sort before they were made faster.
constexpr std::uint64_t kShownHash = 0xa518d9949fb6892cull;
constexpr std::uint64_t kSortHashes[4][2] = {
    {0xaab3fca8970e7ddfull, 0x6f01c80a096b5f2full},
    {0x52e7ebda9b4fbbd0ull, 0xbba0a61cd016808eull},
    {0x20b13644b70e0b8dull, 0xc20ad839826040cdull},
    {0x2c08a7fff08c7505ull, 0x7c35936672ec5585ull},
};

class Hash {
public:
    void add(const void* bytes, size_t size)
    {
        const auto* p = static_cast<const unsigned char*>(bytes);
        for (size_t i = 0; i < size; ++i)
            value_ = (value_ ^ p[i]) * 1099511628211ull;
    }
    void add(const QString& text)
    {
        add(text.constData(), static_cast<size_t>(text.size()) * sizeof(QChar));
        add("\n", 1);
    }
    std::uint64_t value() const { return value_; }

private:
    std::uint64_t value_ = 14695981039346656037ull;
};

void addDisk(store::DiskList& list, const std::string& id, const std::string& name, int folders, int files)
{
    auto disk = std::make_unique<store::TCDInfo>();
    disk->DiskId = id;
    disk->Name = name;
    disk->Kind = store::kFolderKind;
    disk->FolderCount = folders;
    disk->FileCount = files;
    list.disks.push_back(std::move(disk));
}

// The big disk, and a small one to switch to between repeats.
void writeCatalogue(const std::filesystem::path& data)
{
    std::filesystem::create_directories(data / "Files");
    testsupport::writeBytes(data / "data.cfg", "[General]\r\nBaseVersion = 1.4\r\n");
    std::filesystem::create_directories(data / "CDFLD1");
    std::string listing;
    listing.reserve(40u * 1000000u);
    store::appendFolderLine(listing, 0, "Big", 0.0, 0);
    for (int f = 1; f < kFolders; ++f) {
        store::appendFolderLine(listing, 1, "folder" + std::to_string(f), 38000.5, 1000);
        for (int i = 0; i < kFilesPerFolder; ++i)
            store::appendFileLine(listing, "file" + std::to_string(i) + ".txt", 1000 + i, 38000.25);
    }
    for (int i = 0; i < kFilesPerFolder + 1; ++i)
        store::appendFileLine(listing, "root" + std::to_string(i) + ".dat", i, 38000.25);
    testsupport::writeBytes(data / "CDFLD1" / "Files.Lst", listing);
    std::filesystem::create_directories(data / "CDFLD2");
    std::string small;
    store::appendFolderLine(small, 0, "Small", 0.0, 0);
    store::appendFileLine(small, "one.txt", 1, 38000.25);
    testsupport::writeBytes(data / "CDFLD2" / "Files.Lst", small);

    store::DiskList list;
    list.loaded = true;
    addDisk(list, "FLD1", "Big", kFolders, kFolders * kFilesPerFolder);
    addDisk(list, "FLD2", "Small", 1, 1);
    static_cast<void>(store::saveDiskList(testsupport::writerLock(data), list));
}

struct Took {
    double wall = 0;
    double cpu = 0; // every thread of the process
};

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return s(usage.ru_utime) + s(usage.ru_stime);
}

template <typename Work>
Took timed(Work work)
{
    const double cpu = cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    work();
    return {seconds(start), cpuSeconds() - cpu};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::size_t readLines(const std::filesystem::path& listing)
{
    std::ifstream in(listing, std::ios::binary);
    std::string line;
    std::size_t lines = 0;
    while (std::getline(in, line))
        ++lines;
    return lines;
}

// Shows every folder of the loaded disk in the file list and hashes what it shows.
std::uint64_t shownHash(QTreeView* tree, QAbstractItemView* files)
{
    Hash hash;
    QAbstractItemModel* folders = tree->model();
    QAbstractItemModel* rows = files->model();
    std::vector<QModelIndex> pending{folders->index(0, 0)};
    while (!pending.empty()) {
        const QModelIndex folder = pending.back();
        pending.pop_back();
        hash.add(folder.data().toString());
        tree->setCurrentIndex(folder);
        for (int r = 0; r < rows->rowCount(); ++r) {
            for (int c = 0; c < ui::FileListModel::ColumnCount; ++c)
                hash.add(rows->index(r, c).data().toString());
            hash.add(QString::number(rows->index(r, 0).data(ui::FileNumberRole).toInt()));
        }
        for (int k = folders->rowCount(folder) - 1; k >= 0; --k)
            pending.push_back(folders->index(k, 0, folder));
    }
    return hash.value();
}

// The sorted column's texts in row order (rows equal in it may come in any order),
// and whether the names follow the collator.
std::uint64_t sortedHash(const ui::FolderListing& rows, int column, bool descending, ui::FileTypeNames& types,
                         bool& collatorOrder)
{
    Hash hash;
    const QCollator collator = store::nameCollator();
    QString previous;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const auto row = rows.row(r);
        const store::TCDFileInfo& file = *row.file;
        QString shown;
        switch (column) {
        case 0: shown = rows.caption(r); break;
        case 1: shown = QString::number(file.Size); break;
        case 2: shown = types.typeName(std::string(ui::extensionOf(file.Name))); break;
        default: shown = QString::number(file.Date, 'f', 6); break;
        }
        if (column == 0 && r > 0) {
            const int c = collator.compare(previous, shown);
            collatorOrder = collatorOrder && (descending ? c >= 0 : c <= 0);
        }
        hash.add(shown);
        previous = shown;
    }
    return hash.value();
}

// Sorts a folder of 200 000 files by each column, both ways; the slowest sort. A
// third of the names begin with the prefix. With `hashed`, the order must give the
// hashes above.
double slowestSort(const std::filesystem::path& folder, const QString& prefix, int columns, bool hashed, int repeats,
                   bool& same)
{
    std::string listing;
    store::appendFolderLine(listing, 0, "Big", 0.0, 0);
    const char* const extensions[] = {".txt", ".jpg", ".mp3", ".doc", ".exe", ".pdf", ".avi", ".zip"};
    const std::string cyrillic = text::toCp1251(prefix);
    for (long long i = 0; i < 200000; ++i)
        store::appendFileLine(listing,
                              (i % 3 ? "file" : cyrillic) + std::to_string((i * 7919) % 200000) + extensions[i % 8],
                              (i * 104729) % 5000000, 38000.25 + static_cast<double>(i % 1000));
    testsupport::writeBytes(folder / "Files.Lst", listing);
    store::TDiskTree tree = store::loadFileTree(folder / "Files.Lst").tree;
    ui::FileTypeNames types;
    double slowest = 0;
    for (int column = 0; column < columns; ++column)
        for (bool descending : {false, true}) {
            ui::FolderListing rows;
            std::vector<double> wall, cpu;
            for (int k = 0; k < repeats; ++k) {
                const Took took = timed([&] { rows.show(tree.root(), &tree, {column, descending}, types); });
                wall.push_back(took.wall);
                cpu.push_back(took.cpu);
            }
            bool collatorOrder = true;
            const std::uint64_t hash = sortedHash(rows, column, descending, types, collatorOrder);
            const bool expected = (!hashed || hash == kSortHashes[column][descending ? 1 : 0]) && collatorOrder;
            same = same && expected;
            std::printf("sort by column %d%s: %.3f s wall, %.3f s CPU; hash %016llx%s\n", column,
                        descending ? " descending" : "", median(wall), median(cpu),
                        static_cast<unsigned long long>(hash), expected ? "" : " CHANGED");
            slowest = std::max(slowest, median(wall));
        }
    return slowest;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    testsupport::TempDir home;
    writeCatalogue(home.path() / "data");

    platform::FakePlacementStore placement;
    ui::MainWindow window({home.path(), home.path() / "data", home.path(), home.path()}, placement);
    if (!window.initialize())
        return 1;
    window.loadCatalogue();
    window.show();
    QApplication::processEvents();
    auto* disks = window.findChild<ui::DiskListPanel*>(QStringLiteral("CDList_panel1"));
    auto* files = window.findChild<QAbstractItemView*>(QStringLiteral("CDFiles"));
    auto* folders = window.findChild<QTreeView*>(QStringLiteral("CDTree_Tv"));
    auto open = [&](const char* id) {
        disks->selectDisk(id);
        QApplication::processEvents();
    };

    const auto listing = home.path() / "data" / "CDFLD1" / "Files.Lst";
    std::size_t lines = 0;
    std::size_t heapBefore = 0, heapAfter = 0;
    std::vector<double> readWall, readCpu, openWall, openCpu, loadWall, loadCpu;
    for (int k = 0; k < repeats; ++k) {
        const Took read = timed([&] { lines = readLines(listing); });
        const Took load = timed([&] { static_cast<void>(store::loadFileTree(listing)); });
        loadWall.push_back(load.wall);
        loadCpu.push_back(load.cpu);
        if (k == 0)
            heapBefore = heapInUse();
        const Took opened = timed([&] { open("FLD1"); });
        if (k == 0)
            heapAfter = heapInUse();
        readWall.push_back(read.wall);
        readCpu.push_back(read.cpu);
        openWall.push_back(opened.wall);
        openCpu.push_back(opened.cpu);
        if (k + 1 < repeats)
            open("FLD2");
    }
    const double perEntry = static_cast<double>(heapAfter - heapBefore) / static_cast<double>(lines);
    std::printf("entries: %zu, root rows: %d; medians of %d alternating repeats\n", lines, files->model()->rowCount(),
                repeats);
    std::printf("reading the listing's lines: %.3f s wall, %.3f s CPU\n", median(readWall), median(readCpu));
    std::printf("open disk: %.3f s wall, %.3f s CPU; ratio %.2f wall, %.2f CPU (aim 3)\n", median(openWall),
                median(openCpu), median(openWall) / median(readWall), median(openCpu) / median(readCpu));
    std::printf("of which the engine's loading (loadFileTree, freeing included): %.3f s wall, %.3f s CPU\n",
                median(loadWall), median(loadCpu));
    std::printf("memory kept: %.1f bytes per entry (aim 70)\n", perEntry);
    // A search limited to the loaded disk's folders still copies its tree on the
    // window's thread when it starts.
    {
        const store::TDiskTree tree = store::loadFileTree(listing).tree;
        const Took copy = timed([&] { static_cast<void>(ui::copyDiskTree(tree)); });
        std::printf("copying the tree for a folder search: %.3f s wall, %.3f s CPU\n", copy.wall, copy.cpu);
    }
    // "open" as the second argument: the opening alone, for a profiler.
    if (argc > 2 && std::string_view(argv[2]) == "open")
        return 0;
    const std::uint64_t shown = shownHash(folders, files);
    std::printf("shown hash %016llx%s\n", static_cast<unsigned long long>(shown),
                shown == kShownHash ? "" : " CHANGED");

    std::filesystem::create_directories(home.path() / "sort");
    bool sortsSame = true;
    const double sort = slowestSort(home.path() / "sort", QStringLiteral("Отчёт "), 4, true, repeats, sortsSame);
    std::printf("slowest sort of a folder of 200 000 files: %.3f s (aim 0.2 s)\n", sort);
    // Signs outside the weight table send the names to the collator.
    const double signs = slowestSort(home.path() / "sort", QStringLiteral("Отчёт № "), 1, false, repeats, sortsSame);
    std::printf("the same with \"№\" in a third of the names, by name: %.3f s\n", signs);
    return shown == kShownHash && sortsSame ? 0 : 2;
}
