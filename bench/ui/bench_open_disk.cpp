// Opening a catalogued disk of 1 000 000 entries in the main window: the time from
// choosing the disk to its root folder shown, and the heap the loaded disk keeps per
// entry. The reference is reading the same listing line by line without parsing.
// Then a folder of 200 000 files (Latin and Cyrillic names, eight extensions) sorted
// by each column of the file list.

#include "bench_measure.h"
#include "platform/fake_placement_store.h"
#include "store/disk_list.h"
#include "store/listing_format.h"
#include "store/listing_tree.h"
#include "support/temp_dir.h"
#include "support/writer_lock.h"
#include "text/codepage.h"
#include "ui/disk_list_panel.h"
#include "ui/file_type_names.h"
#include "ui/folder_listing.h"
#include "ui/main_window.h"

#include <QAbstractItemView>
#include <QApplication>

#include <chrono>
#include <cstdio>
#include <fstream>

using namespace verolith;

using bench::heapInUse;
using bench::seconds;

namespace {

constexpr int kFolders = 10000;
constexpr int kFilesPerFolder = 99; // with the folder lines: 1 000 000 entries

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

    store::DiskList list;
    list.loaded = true;
    auto disk = std::make_unique<store::TCDInfo>();
    disk->DiskId = "FLD1";
    disk->Name = "Big";
    disk->Kind = store::kFolderKind;
    disk->FolderCount = kFolders;
    disk->FileCount = kFolders * kFilesPerFolder;
    list.disks.push_back(std::move(disk));
    static_cast<void>(store::saveDiskList(testsupport::writerLock(data), list));
}

double readLinesSeconds(const std::filesystem::path& listing, std::size_t& lines)
{
    const auto start = std::chrono::steady_clock::now();
    std::ifstream in(listing, std::ios::binary);
    std::string line;
    lines = 0;
    while (std::getline(in, line))
        ++lines;
    return seconds(start);
}

// Sorts a folder of 200 000 files by each column, both ways; the slowest sort.
double slowestSort(const std::filesystem::path& folder)
{
    std::string listing;
    store::appendFolderLine(listing, 0, "Big", 0.0, 0);
    const char* const extensions[] = {".txt", ".jpg", ".mp3", ".doc", ".exe", ".pdf", ".avi", ".zip"};
    const std::string cyrillic = text::toCp1251(QStringLiteral("Отчёт "));
    for (long long i = 0; i < 200000; ++i)
        store::appendFileLine(listing,
                              (i % 3 ? "file" : cyrillic) + std::to_string((i * 7919) % 200000) + extensions[i % 8],
                              (i * 104729) % 5000000, 38000.25 + i % 1000);
    testsupport::writeBytes(folder / "Files.Lst", listing);
    store::TDiskTree tree = store::loadFileTree(folder / "Files.Lst").tree;
    ui::FileTypeNames types;
    double slowest = 0;
    for (int column = 0; column < 4; ++column)
        for (bool descending : {false, true}) {
            ui::FolderListing rows;
            const auto start = std::chrono::steady_clock::now();
            rows.show(tree.root(), &tree, {column, descending}, types);
            const double took = seconds(start);
            std::printf("sort by column %d%s: %.3f s\n", column, descending ? " descending" : "", took);
            slowest = std::max(slowest, took);
        }
    return slowest;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testsupport::TempDir home;
    writeCatalogue(home.path() / "data");

    platform::FakePlacementStore placement;
    ui::MainWindow window({home.path(), home.path() / "data", home.path(), home.path()}, placement);
    if (!window.initialize())
        return 1;
    window.loadCatalogue();
    window.show();
    QApplication::processEvents();

    std::size_t lines = 0;
    const double reference = readLinesSeconds(home.path() / "data" / "CDFLD1" / "Files.Lst", lines);

    const std::size_t heapBefore = heapInUse();
    const auto start = std::chrono::steady_clock::now();
    window.findChild<ui::DiskListPanel*>(QStringLiteral("CDList_panel1"))->selectDisk("FLD1");
    QApplication::processEvents();
    const double open = seconds(start);
    const std::size_t heapAfter = heapInUse();

    const double perEntry = static_cast<double>(heapAfter - heapBefore) / static_cast<double>(lines);
    std::printf("entries: %zu, root rows: %d\n", lines,
                window.findChild<QAbstractItemView*>(QStringLiteral("CDFiles"))->model()->rowCount());
    std::printf("open disk: %.3f s (limit 2 s); reading the listing's lines alone: %.3f s; ratio %.1f\n", open,
                reference, open / reference);
    std::printf("memory kept: %.1f bytes per entry (limit 120)\n", perEntry);
    std::filesystem::create_directories(home.path() / "sort");
    const double sort = slowestSort(home.path() / "sort");
    std::printf("slowest sort of a folder of 200 000 files: %.3f s (aim 0.2 s)\n", sort);
    return open <= 2.0 && perEntry < 120.0 ? 0 : 2;
}
