// A user catalogue of 10 000 nodes holding 1 000 000 stored file records: the time to
// load it (Tree.tre, the slot containers' monitor, the folder totals), to save it, to
// read every stored list, and to make one change.
//   catalogue_bench DATA_FOLDER [NODES] [RECORDS]

#include "catalogue/stored_list.h"
#include "catalogue/tree_file.h"
#include "catalogue/user_catalogue.h"
#include "store/catalogue_lock.h"
#include "store/slot_container.h"
#include "text/datetime.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

using namespace verolith;
using Clock = std::chrono::steady_clock;

namespace {

// Wall time since a steady-clock mark, in seconds; a steady clock is not moved by changes to the
// system time.
double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Top folders of 99 children each; every third child a link, the others folders
// with their share of the records.
void build(const std::filesystem::path& data, int nodes, long records)
{
    // The lists folder has to exist before the monitor is loaded from it and before any list file
    // is written into it.
    std::filesystem::create_directories(data / catalogue::kListsFolderName);
    auto monitor = store::loadFldMonitor(data / catalogue::kListsFolderName);
    catalogue::ThemesTree tree;
    const int perTop = 100;
    // An estimate of the folder nodes. For 10 000 nodes it is 10 000 − 100 − 3 333 = 6 567, so
    // perFolder is 1 000 000 / 6 567 = 152. The loop really makes 6 600 folders, because multiples
    // of 300 are tops, not links. The min below therefore gives the 6 579th folder the last 144
    // records and leaves the final 21 folders with no list. The max keeps the divisor at least
    // one.
    const int folders = nodes - nodes / perTop - (nodes / 3);
    const long perFolder = records / std::max(folders, 1);
    long stored = 0;
    const double date = *text::encodeDateTime({2004, 2, 1, 10, 15, 0, 0});
    catalogue::ThemesNode* top = nullptr;
    for (int k = 0; k < nodes; ++k) {
        // Every hundredth index, index 0 included, starts a new top folder, so top is set before
        // any child is appended under it.
        if (k % perTop == 0) {
            top = tree.append(nullptr, catalogue::makeNode('F', "Тема " + std::to_string(k / perTop)));
            continue;
        }
        // Multiples of 3 that are not tops become links that carry a disk and a path but no stored
        // list.
        if (k % 3 == 0) {
            auto* link = tree.append(top, catalogue::makeNode('L', "link" + std::to_string(k)));
            link->info.DiskId = "3a2f1c0e";
            link->info.Path = "E:\\video\\" + std::to_string(k);
            link->info.Size = 40960;
            link->info.FileCount = 12;
            continue;
        }
        auto* folder = tree.append(top, catalogue::makeNode('F', "folder" + std::to_string(k)));
        const long count = std::min(perFolder, records - stored);
        if (count <= 0)
            continue;
        std::vector<store::TFileInfo> files;
        files.reserve(static_cast<size_t>(count));
        for (long i = 0; i < count; ++i)
            files.push_back({"3a2f1c0e", "file" + std::to_string(i) + ".mp3", "music\\album" + std::to_string(k) + "\\",
                             4'000'000 + i, date, -2, static_cast<std::int32_t>(i + 2)});
        // Written straight into the store: the setup need not flush every list.
        const auto listFile = data / catalogue::kListsFolderName / "-1";
        // The temporary stream is destroyed at the end of this statement, so the list is flushed
        // and closed before storeList reads it. Every folder reuses this one path, written anew
        // each time.
        std::ofstream(listFile, std::ios::binary) << catalogue::formatStoredList(files);
        folder->info.ListId = store::storeList(monitor, listFile, -1);
        folder->info.OwnCount = static_cast<std::uint32_t>(count);
        // OwnSize counts each record as 4 000 000 bytes, without the +i that each record's size
        // adds.
        folder->info.OwnSize = count * 4'000'000;
        stored += count;
    }
    // The tree is written after every list has been stored, so each folder's ListId is in it.
    std::ofstream(data / catalogue::kTreeFileName, std::ios::binary) << catalogue::formatThemesTree(tree);
    std::printf("built: %zu nodes, %ld stored records\n", tree.preorder().size(), stored);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: catalogue_bench DATA_FOLDER [NODES] [RECORDS]\n");
        return 2;
    }
    const std::filesystem::path data = argv[1];
    const int nodes = argc > 2 ? std::stoi(argv[2]) : 10000;
    const long records = argc > 3 ? std::stol(argv[3]) : 1000000;
    auto start = Clock::now();
    // Building is timed only to show its cost; the timings that follow start from the files it
    // left.
    build(data, nodes, records);
    std::printf("%-36s %8.3f s\n", "build (setup, not timed below)", seconds(start));

    // The lock is taken once and passed to both save and addFound; without it the run stops with
    // exit code 1 before anything is timed.
    auto lock = store::tryLockCatalogue(data);
    if (!lock.lock) {
        std::fprintf(stderr, "cannot lock %s\n", data.c_str());
        return 1;
    }
    catalogue::UserCatalogue userCatalogue(data);
    start = Clock::now();
    userCatalogue.load();
    std::printf("%-36s %8.3f s (%zu nodes)\n", "load (Tree.tre, monitor, totals)", seconds(start),
                userCatalogue.tree().preorder().size());

    start = Clock::now();
    if (!userCatalogue.save(*lock.lock))
        return 1;
    std::printf("%-36s %8.3f s\n", "save (Tree.tre)", seconds(start));

    start = Clock::now();
    size_t read = 0;
    // Only folder-kind nodes have their lists read, so the printed total can be set against the
    // count that build stored.
    userCatalogue.tree().forEach([&](catalogue::ThemesNode& node) {
        if (catalogue::isFolderKind(node.kind()))
            read += userCatalogue.filesOf(node).size();
    });
    std::printf("%-36s %8.3f s (%zu records)\n", "read every stored list", seconds(start), read);

    // forEach overwrites target at each match, so the change goes to the last folder, in its
    // visiting order, whose ListId is not -1.
    catalogue::ThemesNode* target = nullptr;
    userCatalogue.tree().forEach([&](catalogue::ThemesNode& node) {
        if (node.kind() == 'F' && node.info.ListId != -1)
            target = &node;
    });
    if (!target)
        return 1;
    // 100 copies of one record, added as a single change and timed alone.
    std::vector<store::TFileInfo> more(100, store::TFileInfo{"3a2f1c0e", "new.mp3", "x\\", 1, 0.0, -2, 5});
    start = Clock::now();
    auto result = userCatalogue.addFound(*lock.lock, *target, more);
    std::printf("%-36s %8.3f s (%s)\n", "add 100 records (one change)", seconds(start),
                result.done() ? "done" : "not done");
    // The exit code says whether the change was done, so a script can tell a failed add from a
    // slow one.
    return result.done() ? 0 : 1;
}
