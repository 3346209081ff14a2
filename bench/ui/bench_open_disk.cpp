// Opening a catalogued disk of 1 000 000 entries in the main window: the time from
// choosing the disk to its root folder shown, and the heap the loaded disk keeps per
// entry. The reference is reading the same listing line by line without parsing.

#include "bench_measure.h"
#include "platform/fake_placement_store.h"
#include "store/disk_list.h"
#include "store/listing_format.h"
#include "support/temp_dir.h"
#include "support/writer_lock.h"
#include "ui/disk_list_panel.h"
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
    return open <= 2.0 && perEntry < 120.0 ? 0 : 2;
}
