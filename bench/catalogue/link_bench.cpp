// Opening user catalogue links into one disk of 1 000 000 entries (by default): the
// files of a folder near the end of the listing read through its cached position,
// without one (searched from the top), and below a parent link whose position holds;
// then the folder line of a search-results node. Medians of alternating repeats, wall
// and CPU time. Every lookup's files are checked against the loaded tree's, and their
// hash is printed.
//   link_bench DATA_FOLDER [ENTRIES] [REPEATS]

#include "store/listing_format.h"
#include "store/listing_lookup.h"
#include "store/listing_tree.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace verolith;
using Clock = std::chrono::steady_clock;

namespace {

// Every link and record here names this disk, and make writes the listing into the folder named
// after it.
const std::string kDisk = "3a2f1c0e";

// Collects one wall sample and one CPU sample per run; std::clock measures the whole process's CPU
// time.
struct Timing {
    std::vector<double> walls, cpus;
    void add(const std::function<void()>& run)
    {
        const auto start = Clock::now();
        const std::clock_t cpuStart = std::clock();
        run();
        walls.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        cpus.push_back(static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC);
    }
    // Takes the vector by value, so sorting leaves the samples alone. With an even count it
    // returns the upper of the two middle values, and 0 when there are none.
    static double median(std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    }
};

// Folders of 50 entries on three levels, the wanted folder "E:\last\target" the last
// but one, so that a lookup must pass over almost everything.
std::filesystem::path make(const std::filesystem::path& data, long entries)
{
    const auto folder = data / ("CD" + kDisk);
    std::filesystem::create_directories(folder);
    std::string listing;
    store::appendFolderLine(listing, 0, "E:", 0.0, 0);
    long written = 1;
    // Each pass writes one folder line and 49 files, 50 entries in all, at level 1, 2 or 3: k = 1
    // gives 1, k = 3 gives 2, k = 21 gives 3. With 1 000 000 entries the loop stops at 999 951
    // written, and the 53 tail lines bring the listing to 1 000 004.
    for (long k = 1; written < entries - 60; ++k) {
        store::appendFolderLine(listing, 1 + (k % 3 == 0) + (k % 7 == 0 && k % 3 == 0), "folder " + std::to_string(k),
                                38000.5, 0);
        ++written;
        for (int f = 0; f < 49; ++f, ++written)
            store::appendFileLine(listing, "photo " + std::to_string(written) + ".jpg", 1000 + 4096 * f, 38000.25 + f);
    }
    // last at level 1 with target at level 2 under it make the path E:\last\target. after and
    // tail.txt follow, so target is not the final folder.
    store::appendFolderLine(listing, 1, "last", 38000.5, 0);
    store::appendFolderLine(listing, 2, "target", 38000.5, 0);
    for (int f = 0; f < 49; ++f)
        store::appendFileLine(listing, "song " + std::to_string(f) + ".mp3", 4'000'000 + f, 38001.25 + f);
    store::appendFolderLine(listing, 2, "after", 38000.5, 0);
    store::appendFileLine(listing, "tail.txt", 1, 38000.25);
    const auto path = folder / store::kListingFileName;
    std::ofstream(path, std::ios::binary) << listing;
    return path;
}

// Fields are joined with * and there is one record per line, so two lists compare equal only when
// they hold the same records in the same order.
std::string describe(const std::vector<store::TFileInfo>& files)
{
    std::string text;
    for (const auto& f : files)
        text += f.Name + "*" + std::to_string(f.Size) + "*" + std::to_string(f.Date) + "*" + std::to_string(f.Number)
                + "\n";
    return text;
}

// FNV-1a, enough to tell one result from another.
unsigned long long hashOf(const std::string& text)
{
    unsigned long long h = 1469598103934665603ull;
    for (unsigned char c : text)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

// The plain path: the folder's files as the whole tree loads them.
std::string expectedFiles(const std::filesystem::path& listing, const std::string& path, std::int32_t& number)
{
    // Loads the whole listing and searches it depth-first for the node whose path equals path;
    // that node's FileRange indexes the tree's flat files array.
    store::ListingLoad load = store::loadFileTree(listing);
    std::vector<const store::TDiskTreeNode*> stack{load.tree.root()};
    while (!stack.empty()) {
        const store::TDiskTreeNode* node = stack.back();
        stack.pop_back();
        if (store::diskNodePath(*node) == path) {
            std::vector<store::TFileInfo> files;
            for (auto k = node->info.FileRange.first; k < node->info.FileRange.first + node->info.FileRange.count();
                 ++k) {
                const auto& f = load.tree.files[static_cast<size_t>(k)];
                // Only Name, Size, Date and Number reach describe, so the other fields play no
                // part in the comparison.
                files.push_back({kDisk, f.Name, {}, f.Size, f.Date, -2, f.Number});
            }
            // number is set only when the folder is found. When nothing matches it keeps its value
            // and the result is empty.
            number = node->info.Number;
            return describe(files);
        }
        for (const auto& child : node->children)
            stack.push_back(child.get());
    }
    return {};
}

// Parent is a raw pointer, so the parent node has to outlive any link built on it.
store::TNodeInfo link(std::string path, char kind = 'L', store::TNodeInfo* parent = nullptr)
{
    store::TNodeInfo node;
    node.Kind = kind;
    node.DiskId = kDisk;
    node.Path = std::move(path);
    node.Parent = parent;
    return node;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: link_bench DATA_FOLDER [ENTRIES] [REPEATS]\n");
        return 2;
    }
    const std::filesystem::path data = argv[1];
    const long entries = argc > 2 ? std::stol(argv[2]) : 1000000;
    const int repeats = argc > 3 ? std::stoi(argv[3]) : 9;
    const auto listing = make(data, entries);
    const std::string target = "E:\\last\\target";
    std::int32_t number = 0;
    // The expected files and line number come from the full load, before anything is timed.
    const std::string expected = expectedFiles(listing, target, number);
    std::printf("listing: %ld entries, %llu bytes; %s holds line %d\n", entries,
                static_cast<unsigned long long>(std::filesystem::file_size(listing)), target.c_str(), number);

    store::TNodeInfo cached = link(target);
    store::TNodeInfo parent = link("E:\\last");
    // Both are looked up once before timing, so cached and parent carry what findFolderInListing
    // records. The second case builds a fresh link on each run and so starts without it.
    if (!store::findFolderInListing(data, cached) || !store::findFolderInListing(data, parent))
        return 1;
    bool same = true;
    std::string got;
    // node is taken by value, so anything readFolderFiles writes into it stays in the copy, and
    // cached is in the same state on every repeat. same only ever turns false: a failed read, a
    // different line number or different files in any run marks the whole run.
    auto files = [&](store::TNodeInfo node) {
        std::vector<store::TFileInfo> read;
        same = store::readFolderFiles(data, node, read) && node.Number == number && same;
        got = describe(read);
        same = same && got == expected;
    };
    // The names from the disk down to target; the line that findFolderLine returns has to be
    // target's number.
    const std::vector<std::string> names{"Disk", "last", "target"};
    struct Case {
        const char* what;
        std::function<void()> run;
        Timing timing;
    };
    std::vector<Case> cases = {
        {"files through the cached position", [&] { files(cached); }, {}},
        {"files searched from the top", [&] { files(link(target)); }, {}},
        {"files below a cached parent link",
         [&] {
             store::TNodeInfo child = link(target, 'L', &parent);
             files(child);
         },
         {}},
        {"folder line of a results node",
         [&] { same = store::findFolderLine(data, kDisk, names) == number && same; },
         {}},
    };
    // Each repeat runs the cases in turn rather than one case many times, so slow drift in the
    // machine falls on all of them alike.
    for (int r = 0; r < repeats; ++r)
        for (Case& c : cases)
            c.timing.add(c.run);
    for (const Case& c : cases)
        std::printf("%-36s %9.3f ms (CPU %.3f ms)\n", c.what, Timing::median(c.timing.walls) * 1000,
                    Timing::median(c.timing.cpus) * 1000);
    // got holds the files from the last read done by a files case; the results-node case never
    // sets it.
    std::printf("files hash %016llx, %s the loaded tree's\n", hashOf(got), same ? "the same as" : "DIFFERENT from");
    return same ? 0 : 1;
}
