// Arbitrary bytes as a disk listing: loading, the lookups by path, by cached position
// and by search-results names, and the file search must neither crash nor break the
// tree; the search finds the same files in both its orders, sorted in search order.

#include "search/disk_search.h"
#include "store/disk_order.h"
#include "store/listing_lookup.h"
#include "store/listing_tree.h"
#include "text/fields.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

using namespace verolith::store;

namespace {

// Made once per process: a fresh folder from mkdtemp with a CDf subfolder, into which each run
// writes its listing. The program aborts if the folder cannot be made, since every later step
// reads from it.
const std::filesystem::path& dataFolder()
{
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "verolith-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        std::filesystem::create_directories(std::filesystem::path(pattern) / "CDf");
        return std::filesystem::path(pattern);
    }();
    return folder;
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Walks depth first and collects every node. At each node it checks that the file range starts at
// 0 or above, has no negative count and ends inside tree.files, and that every child points back
// to this node as its parent. The recursion is as deep as the tree.
void visit(const TDiskTree& tree, const TDiskTreeNode& node, std::vector<const TDiskTreeNode*>& all)
{
    const TFileRange& range = node.info.FileRange;
    check(range.first >= 0 && range.count() >= 0);
    check(range.last < static_cast<std::int32_t>(tree.files.size()));
    all.push_back(&node);
    for (const auto& child : node.children) {
        check(child->parent == &node);
        visit(tree, *child, all);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const auto listing = dataFolder() / "CDf" / "Files.Lst";
    {
        // The stream lives in its own scope so that it is closed and flushed before loadFileTree
        // reads the file.
        std::ofstream out(listing, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    ListingLoad load = loadFileTree(listing, [](std::int64_t) {});
    std::vector<const TDiskTreeNode*> nodes;
    std::int64_t ranged = 0;
    for (const auto& root : load.tree.roots)
        visit(load.tree, *root, nodes);
    for (const TDiskTreeNode* node : nodes)
        ranged += node->info.FileRange.count();
    // The counts of all node ranges must add up to the number of files exactly, so no file is
    // counted twice or left out by count.
    check(ranged == static_cast<std::int64_t>(load.tree.files.size()));

    // The first bytes also serve as a cached position, valid or not.
    std::int32_t cached = 0;
    // Up to three leading bytes are read big-endian, so cached runs from 0 to 16777215. For
    // example, bytes 1, 2, 3 give 66051, and the folder's own offset below is half that, 33025.
    for (size_t i = 0; i < size && i < 3; ++i)
        cached = cached * 256 + data[i];

    size_t looked = 0;
    for (const TDiskTreeNode* node : nodes) {
        // At most 16 nodes are looked up per input, however large the tree.
        if (++looked > 16)
            break;
        // The parent record lives on the stack for one pass of the loop, and info.Parent points at
        // it. A root node gets an empty parent path.
        TNodeInfo parent;
        parent.Kind = 'A';
        parent.DiskId = "f";
        parent.Path = node->parent ? diskNodePath(*node->parent) : std::string();
        parent.ListOffset = cached;
        parent.Number = 1;
        TNodeInfo info;
        info.Kind = 'L';
        info.DiskId = "f";
        info.Path = diskNodePath(*node);
        info.ListOffset = cached / 2;
        info.Number = node->info.Number;
        info.Parent = &parent;
        std::vector<TFileInfo> files;
        if (readFolderFiles(dataFolder(), info, files))
            check(info.Number >= 1);
        findFolderInListing(dataFolder(), info); // now through the cache

        std::vector<std::string> names;
        // The folder path is split on backslashes into names. findFolderLine must return either -1
        // or a line number between 1 and the number of lines loaded.
        for (auto part : verolith::text::splitFields(info.Path, '\\'))
            names.emplace_back(part);
        std::int32_t number = findFolderLine(dataFolder(), "f", names);
        check(number == -1 || (number >= 1 && number <= load.lineCount));
    }

    // Built once: a single disk "f", reused by every run.
    static DiskList disks = [] {
        DiskList list;
        list.disks.push_back(std::make_unique<TCDInfo>());
        list.disks.back()->DiskId = "f";
        list.disks.back()->Name = "f";
        return list;
    }();
    static verolith::search::TypeNameLookup typeNames;
    verolith::search::CriteriaInput input;
    input.maskText = "*.t*;*a";
    auto query = verolith::search::convertCondition(input);
    verolith::search::SearchEnvironment env{dataFolder(), disks, typeNames};
    // The same disk is given twice, so the search also meets a duplicated disk.
    const std::vector<const TCDInfo*> checked{disks.disks[0].get(), disks.disks[0].get()};
    auto sorted = verolith::search::searchDisks(env, checked, query, verolith::search::SearchMode::Search);
    auto walked = verolith::search::searchDisks(env, checked, query, verolith::search::SearchMode::Report);
    // The Search and Report orders must find the same number of files. The Search results must
    // also be non-decreasing under compareFoundFiles with the name collator, which each adjacent
    // pair is checked for.
    check(sorted.results.size() == walked.results.size());
    QCollator collator = nameCollator();
    for (size_t i = 1; i < sorted.results.size(); ++i)
        check(verolith::search::compareFoundFiles(sorted.results[i - 1], sorted.results[i], sorted.foundDisks, collator)
              <= 0);
    return 0;
}
