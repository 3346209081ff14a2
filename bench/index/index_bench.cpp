// The name index over a synthetic catalogue (1 000 disks of 10 000 entries by default):
//   index_bench make DATA [DISKS] [ENTRIES]   writes CD.lst and the listings directly
//   index_bench measure DATA                  prints the figures, medians of 5 runs:
//   index_bench repeat DATA MASK [TIMES]      only that search through the index, printed
//                                             to /dev/null, for a profiler to look at
// one walk of every listing (the search without the index), building the index, its
// size per entry, a rare-literal mask search through the index, and a search with
// 100 000 results against printing those results alone. Output goes to /dev/null.
//   index_bench scan-end DATA FOLDER [REPEATS] the pause at the end of a scan of FOLDER
// into the catalogue: the scan's finish with the index made in it (the command line),
// against handing the index to a thread of its own (the window); medians of
// alternating repeats. The index's results are then checked against the walk's.

#include "cli/result_printer.h"
#include "index/background_index_build.h"
#include "index/name_index.h"
#include "index/name_index_builder.h"
#include "scan/scan_setup.h"
#include "search/disk_search.h"
#include "store/catalogue_lock.h"
#include "store/disk_list.h"
#include "store/listing_format.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

using namespace verolith;
using Clock = std::chrono::steady_clock;

namespace {

// Wall time since a steady-clock mark, in seconds.
double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Returns the upper of the two middle values for an even count; it needs at least one value.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Medians of wall and process CPU time (both cores), in seconds.
struct Timing {
    double wall = 0;
    double cpu = 0;
};

// std::clock counts the process's CPU time on every thread, so cpu can be larger than wall when
// the work runs on more than one core.
Timing timed(const std::function<void()>& run, int repeats = 5)
{
    std::vector<double> walls, cpus;
    for (int k = 0; k < repeats; ++k) {
        const auto start = Clock::now();
        const std::clock_t cpuStart = std::clock();
        run();
        walls.push_back(seconds(start));
        cpus.push_back(static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC);
    }
    return {median(walls), median(cpus)};
}

// Names of the kinds a catalogue holds; one in 100 is an ".iso" (the 100 000 results
// of ten million), one in a million holds "report2004" (the rare literal).
std::string nameOf(long n)
{
    // The checks go from rarest to commonest, and a number that matches several rules takes the
    // first. n = 7 gives report2004_7.xls, n = 42 gives disc42.iso, n = 14 gives IMG_1014.JPG, and
    // n = 1 gives holiday 1.jpg (word index 0, extension index 0).
    static const char* const words[] = {"holiday", "Budget", "setup", "Track", "invoice", "photo",
                                        "Отчёт",   "driver", "MOVIE", "notes", "backup",  "scan"};
    static const char* const extensions[] = {".jpg", ".mp3", ".txt", ".doc", ".exe", ".pdf", ".avi", ".zip"};
    if (n % 1000003 == 7)
        return "report2004_" + std::to_string(n % 97) + ".xls";
    if (n % 100 == 42)
        return "disc" + std::to_string(n % 9973) + ".iso";
    if (n % 7 == 0)
        return "IMG_" + std::to_string(1000 + n % 9000) + ".JPG";
    const char* word = words[(n / 7) % 12];
    return std::string(word) + ' ' + std::to_string(n % 1000) + extensions[(n / 3) % 8];
}

void make(const std::filesystem::path& data, int disks, int entries)
{
    std::filesystem::create_directories(data);
    store::DiskList list;
    list.loaded = true;
    // n keeps counting across disks, so every entry in the catalogue gets its own name number.
    long n = 0;
    std::string listing;
    for (int d = 0; d < disks; ++d) {
        const std::string id = std::to_string(10000000 + d);
        std::filesystem::create_directories(data / ("CD" + id));
        // One listing buffer is reused for every disk, cleared instead of allocated again.
        listing.clear();
        store::appendFolderLine(listing, 0, "E:", 0.0, 0);
        int written = 1;
        // written counts the root line and each folder and file line once, and both loops test it,
        // so each listing has exactly entries lines.
        for (int folder = 1; written < entries; ++folder) {
            store::appendFolderLine(listing, 1 + (folder % 3 == 0), "folder " + std::to_string(folder), 38000.5, 0);
            ++written;
            for (int f = 0; f < 49 && written < entries; ++f, ++written)
                store::appendFileLine(listing, nameOf(n++), 1000 + 4096 * f, 38000.25 + f);
        }
        std::ofstream(data / ("CD" + id) / store::kListingFileName, std::ios::binary) << listing;
        auto disk = std::make_unique<store::TCDInfo>();
        disk->DiskId = id;
        disk->Name = "Disk " + std::to_string(d);
        // These counts assume 50 entries per folder; the last folder may be shorter.
        disk->FolderCount = entries / 50;
        disk->FileCount = entries - entries / 50;
        list.disks.push_back(std::move(disk));
    }
    // Saving CD.lst needs the catalogue lock. On failure the program exits, since the other modes
    // read CD.lst.
    auto lock = store::tryLockCatalogue(data);
    if (!lock.lock || store::saveDiskList(*lock.lock, list) != store::SaveStatus::Saved) {
        std::fprintf(stderr, "CD.lst could not be written\n");
        std::exit(1);
    }
    std::printf("made %d disks of %d entries\n", disks, entries);
}

// With names null the search walks every listing; otherwise it goes through the index. Each match
// is counted, printed when a printer is given, and copied when keep is given.
size_t search(const std::filesystem::path& data, const store::DiskList& list, const index::NameIndex* names,
              const std::string& mask, cli::ResultPrinter* printer, std::vector<store::TFileInfo>* keep = nullptr)
{
    search::TypeNameLookup typeNames;
    search::SearchEnvironment env{data, list, typeNames};
    env.names = names;
    std::vector<const store::TCDInfo*> disks;
    for (const auto& d : list.disks)
        disks.push_back(d.get());
    search::CriteriaInput input;
    input.maskText = mask;
    size_t found = 0;
    search::searchDisks(env, disks, search::convertCondition(input), search::SearchMode::Search, {},
                        [&](const store::TFileInfo& f) {
                            ++found;
                            if (printer)
                                printer->print(f);
                            if (keep)
                                keep->push_back(f);
                        });
    // Flushing here keeps buffered output inside the run being timed.
    if (printer)
        printer->flush();
    return found;
}

int measure(const std::filesystem::path& data)
{
    // stdout is sent to /dev/null so printing costs its formatting and writes without a terminal;
    // the figures go to stderr.
    if (!std::freopen("/dev/null", "w", stdout))
        return 1;
    store::DiskList list;
    if (store::readDiskList(data, list).status != store::LoadStatus::Loaded) {
        std::fprintf(stderr, "CD.lst could not be read\n");
        return 1;
    }
    std::uint64_t entries = 0;
    // The walk and the build run three times each; the other measurements run five times.
    const Timing walk = timed([&] { search(data, list, nullptr, "*report2004*", nullptr); }, 3);
    index::IndexBuildReport report;
    const Timing build = timed(
        [&] {
            // The index file is removed on each run, so every build starts from nothing. The lock
            // is taken per run and released when the lambda's lock goes out of scope.
            std::filesystem::remove(data / index::kNameIndexFileName);
            auto lock = store::tryLockCatalogue(data);
            // When writeNameIndex's result tests true, the program exits. report keeps the figures
            // of the last build.
            if (index::writeNameIndex(*lock.lock, list, &report))
                std::exit(1);
        },
        3);
    entries = report.lines;
    // Opened after the last build, so the searches below use the index that was just written.
    auto names = index::NameIndex::open(data);
    size_t rare = 0;
    const Timing rareTime = timed([&] { rare = search(data, list, names.get(), "*report2004*", nullptr); });
    std::vector<store::TFileInfo> results;
    // One untimed run collects the .iso results, so that printing alone can be timed on exactly
    // the same records.
    size_t many = search(data, list, names.get(), "*.iso", nullptr, &results);
    const Timing manyTime = timed([&] {
        cli::ResultPrinter printer(false);
        search(data, list, names.get(), "*.iso", &printer);
    });
    const Timing printTime = timed([&] {
        cli::ResultPrinter printer(false);
        for (const auto& f : results)
            printer.print(f);
        printer.flush();
    });
    std::fprintf(stderr, "entries: %llu in %zu disks (wall, CPU of both cores)\n",
                 static_cast<unsigned long long>(entries), list.disks.size());
    std::fprintf(stderr,
                 "one walk of every listing: %.3f s (CPU %.3f s); building the index: %.3f s (CPU %.3f s): "
                 "%.2f x the walk (CPU %.2f x)\n",
                 walk.wall, walk.cpu, build.wall, build.cpu, build.wall / walk.wall, build.cpu / walk.cpu);
    // Bytes per entry are divided by report.lines, the entries counted by the last build.
    std::fprintf(stderr, "index size: %llu bytes, %.1f bytes per entry\n",
                 static_cast<unsigned long long>(report.fileSize),
                 static_cast<double>(report.fileSize) / static_cast<double>(entries));
    std::fprintf(stderr, "rare literal *report2004*: %zu results in %.1f ms (CPU %.1f ms, in the process)\n", rare,
                 rareTime.wall * 1000, rareTime.cpu * 1000);
    std::fprintf(stderr,
                 "*.iso: %zu results, search and print %.1f ms (CPU %.1f), printing alone %.1f ms (CPU %.1f): "
                 "%.2f x\n",
                 many, manyTime.wall * 1000, manyTime.cpu * 1000, printTime.wall * 1000, printTime.cpu * 1000,
                 manyTime.wall / printTime.wall);
    return 0;
}

int scanEnd(const std::filesystem::path& data, const std::filesystem::path& folder, int repeats)
{
    store::DiskList list;
    if (store::readDiskList(data, list).status != store::LoadStatus::Loaded) {
        std::fprintf(stderr, "CD.lst could not be read\n");
        return 1;
    }
    auto attempt = store::tryLockCatalogue(data);
    if (!attempt.lock)
        return 1;
    // The lock moves into a shared_ptr because BackgroundIndexBuild is given a share of it while
    // this function goes on.
    auto lock = std::make_shared<store::CatalogueLock>(std::move(*attempt.lock));
    // An index is written first, so both ways of ending a scan find one already in place.
    if (index::writeNameIndex(*lock, list))
        return 1;
    // The program folder is taken to be the data folder's parent; the scan's default settings are
    // read from there.
    const std::filesystem::path programFolder = data.parent_path();
    std::atomic<std::int32_t> state{0};
    // One scan of the folder into the catalogue; the time of its finish on this thread.
    auto scanned = [&](bool inFinish, std::unique_ptr<index::BackgroundIndexBuild>& build) {
        scan::ScanRequest request =
            scan::folderScanRequest(folder, {programFolder, data}, store::getDefaultSetting(programFolder));
        request.nameIndexInFinish = inFinish;
        scan::FixedAnswers answers(scan::StopAnswer::GoOn);
        scan::ScanSession session(*lock, list, request, scan::standardScanServices(answers));
        session.start();
        session.wait();
        const auto start = Clock::now();
        const std::clock_t cpuStart = std::clock();
        if (session.finish(*lock, list, state).result != scan::ScanResult::Stored)
            std::exit(1);
        if (!inFinish) {
            // The build is constructed inside the timed part, so its start-up cost counts in the
            // handed pause.
            build = std::make_unique<index::BackgroundIndexBuild>(lock, store::diskIdsOf(list));
        }
        return Timing{seconds(start), static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC};
    };
    std::vector<double> inFinishWall, inFinishCpu, handedWall, handedCpu, buildWall;
    for (int r = 0; r < repeats; ++r) {
        std::unique_ptr<index::BackgroundIndexBuild> build;
        // The two ways alternate within each repeat, so whatever the earlier scans leave in the
        // catalogue affects both alike.
        const Timing synchronous = scanned(true, build);
        inFinishWall.push_back(synchronous.wall);
        inFinishCpu.push_back(synchronous.cpu);
        const Timing handed = scanned(false, build);
        const auto handedAt = Clock::now();
        handedWall.push_back(handed.wall);
        handedCpu.push_back(handed.cpu);
        // buildWall is the handed pause plus the time until wait returns, both measured from when
        // the finish began: a pause of 0.002 s and 0.5 s of waiting give 0.502 s.
        build->wait();
        buildWall.push_back(handed.wall + seconds(handedAt));
        // The run fails if the thread reports an error or indexed anything other than exactly one
        // disk.
        if (build->error() || build->report().indexedDisks != 1)
            return 1;
    }
    std::printf("pause at the scan's end, index made in it:      %.3f s (CPU %.3f s)\n", median(inFinishWall),
                median(inFinishCpu));
    std::printf("pause at the scan's end, index on its own thread: %.4f s (CPU %.4f s)\n", median(handedWall),
                median(handedCpu));
    std::printf("  the index in place on its thread %.3f s after the finish began\n", median(buildWall));
    // The index the thread wrote answers as the walk does.
    auto names = index::NameIndex::open(data);
    std::vector<store::TFileInfo> indexed, walked;
    // Both searches use the same two masks, one through the index and one by walking. The hash
    // covers order as well, so the index has to return the walk's results in the walk's order.
    search(data, list, names.get(), "*report2004*;*.iso", nullptr, &indexed);
    search(data, list, nullptr, "*report2004*;*.iso", nullptr, &walked);
    auto text = [](const std::vector<store::TFileInfo>& files) {
        std::string all;
        for (const auto& f : files)
            all += f.DiskId + f.Path + f.Name + std::to_string(f.Size) + std::to_string(f.Number) + "\n";
        return std::hash<std::string>{}(all);
    };
    // A missing index counts as different.
    const bool same = names && text(indexed) == text(walked);
    std::printf("results through that index: %zu, hash %016zx, %s the walk's\n", indexed.size(), text(indexed),
                same ? "the same as" : "DIFFERENT from");
    return same ? 0 : 1;
}

// The search alone, many times over: what a profiler should see.
int repeat(const std::filesystem::path& data, const std::string& mask, int times)
{
    // As in measure, printed results go to /dev/null.
    if (!std::freopen("/dev/null", "w", stdout))
        return 1;
    store::DiskList list;
    auto names = index::NameIndex::open(data);
    // repeat needs both CD.lst and an index that has already been made.
    if (store::readDiskList(data, list).status != store::LoadStatus::Loaded || !names) {
        std::fprintf(stderr, "CD.lst or the name index could not be read\n");
        return 1;
    }
    size_t found = 0;
    const Timing t = timed(
        [&] {
            cli::ResultPrinter printer(false);
            found = search(data, list, names.get(), mask, &printer);
        },
        times);
    std::fprintf(stderr, "%s: %zu results, median %.1f ms (CPU %.1f ms)\n", mask.c_str(), found, t.wall * 1000,
                 t.cpu * 1000);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Every mode needs DATA, so with fewer than two arguments mode stays empty and the usage is
    // printed. scan-end and repeat also need their third argument.
    const std::string mode = argc > 2 ? argv[1] : "";
    if (mode == "make")
        make(argv[2], argc > 3 ? std::stoi(argv[3]) : 1000, argc > 4 ? std::stoi(argv[4]) : 10000);
    else if (mode == "measure")
        return measure(argv[2]);
    else if (mode == "scan-end" && argc > 3)
        return scanEnd(argv[2], argv[3], argc > 4 ? std::stoi(argv[4]) : 5);
    else if (mode == "repeat" && argc > 3)
        return repeat(argv[2], argv[3], argc > 4 ? std::stoi(argv[4]) : 20);
    else {
        std::fprintf(stderr, "usage: index_bench make DATA [DISKS] [ENTRIES] | measure DATA | scan-end DATA FOLDER "
                             "[REPEATS] | repeat DATA MASK [TIMES]\n");
        return 2;
    }
    return 0;
}
