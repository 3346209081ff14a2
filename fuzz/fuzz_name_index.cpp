// The name index under arbitrary bytes, two ways. A first byte that is even makes the
// rest a disk listing: its index is built, and the search through the index must give
// exactly the results of the listing walk. An odd one makes the rest an index file:
// read as it is, and once more with its sections claiming the listing of the last run
// and their checksums made right, so that the checks behind those are reached; any
// search over it must neither crash nor read outside its bytes.

#include "index/checksum.h"
#include "index/name_index.h"
#include "index/name_index_builder.h"
#include "search/disk_search.h"
#include "store/catalogue_lock.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

using namespace verolith;

namespace {

const std::filesystem::path& dataFolder()
{
    // Unlike the listing target, this folder is seeded with a small two-folder listing. That way
    // fileIdentityOf finds a file even when an index run comes before any listing run.
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "verolith-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        std::filesystem::create_directories(std::filesystem::path(pattern) / "CDf");
        std::ofstream(std::filesystem::path(pattern) / "CDf" / "Files.Lst", std::ios::binary)
            << "0\\E:*30.12.1899*0\r\nA.txt*1*01.01.2004\r\n1\\d*01.01.2004*0\r\nb.mp3*2*01.01.2004\r\n";
        return std::filesystem::path(pattern);
    }();
    return folder;
}

const store::DiskList& disks()
{
    // Built once: one disk "f" shared by every search.
    static const store::DiskList list = [] {
        store::DiskList l;
        l.disks.push_back(std::make_unique<store::TCDInfo>());
        l.disks.back()->DiskId = "f";
        l.disks.back()->Name = "f";
        return l;
    }();
    return list;
}

// Searches the one disk in Report order. With names null the search walks the listing, and
// otherwise it goes through the given index.
std::vector<store::TFileInfo> searchFor(const char* masks, const index::NameIndex* names)
{
    static search::TypeNameLookup typeNames;
    search::SearchEnvironment env{dataFolder(), disks(), typeNames};
    env.names = names;
    search::CriteriaInput input;
    input.maskText = masks;
    return search::searchDisks(env, {disks().disks[0].get()}, search::convertCondition(input),
                               search::SearchMode::Report)
        .results;
}

// Compares name, path, number and size position by position, so the two results must match in
// order as well as in content.
bool same(const std::vector<store::TFileInfo>& a, const std::vector<store::TFileInfo>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].Name != b[i].Name || a[i].Path != b[i].Path || a[i].Number != b[i].Number || a[i].Size != b[i].Size)
            return false;
    return true;
}

constexpr const char* kMasks[] = {"*.t*;*a", "*", "a?", "*.", "d"};

// Aborts when the catalogue lock cannot be taken or when writeNameIndex returns a true value.
// Then, for each mask, the search through the new index must match the search over the listing
// alone.
void listingRun(const std::uint8_t* data, size_t size)
{
    {
        std::ofstream out(dataFolder() / "CDf" / "Files.Lst", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    auto attempt = store::tryLockCatalogue(dataFolder());
    if (!attempt.lock || index::writeNameIndex(*attempt.lock, disks()))
        std::abort();
    auto names = index::NameIndex::open(dataFolder());
    for (const char* masks : kMasks)
        if (!same(searchFor(masks, names.get()), searchFor(masks, nullptr)))
            std::abort();
}

void indexRun(const std::uint8_t* data, size_t size)
{
    // Eight-byte aligned, as the index's own reads are.
    std::vector<std::uint64_t> words(size / 8 + 1);
    // The buffer holds size / 8 + 1 words, so there is at least one word even for an empty input.
    // For example, 13 bytes get 2 words, which is 16 bytes.
    std::memcpy(words.data(), data, size);
    char* bytes = reinterpret_cast<char*>(words.data());
    if (auto names = index::NameIndex::fromBytes({bytes, size}))
        for (const char* masks : kMasks)
            searchFor(masks, names.get());

    index::FileHeader header;
    if (size < sizeof header)
        return;
    // The second pass patches a copy of the header. fileSize becomes the real size, and
    // sectionCount is cut to the number of whole section headers that fit after it.
    std::memcpy(&header, bytes, sizeof header);
    header.fileSize = size;
    const size_t sections =
        std::min<size_t>(header.sectionCount, (size - sizeof header) / sizeof(index::SectionHeader));
    header.sectionCount = static_cast<std::uint32_t>(sections);
    const auto listing = store::fileIdentityOf(dataFolder() / "CDf" / "Files.Lst");
    // Nothing is patched when the listing has no file identity; only the header and table checksum
    // are rewritten.
    for (size_t k = 0; k < sections && listing; ++k) {
        index::SectionHeader s;
        char* at = bytes + sizeof header + k * sizeof s;
        std::memcpy(&s, at, sizeof s);
        s.listing = *listing;
        const index::SectionLayout layout = index::layoutOf(s);
        // Checks that dataOffset lies inside the input and that the data fits in what remains, by
        // subtracting rather than adding so the sum cannot overflow.
        if (s.dataOffset <= size && layout.dataSize() <= size - s.dataOffset) {
            char* p = bytes + s.dataOffset;
            const std::string_view names(p + layout.namesOffset(), layout.namesSize);
            // The blocks' checksums first: they are part of the filter part's.
            char* blocks = p + layout.filterOffset();
            std::uint32_t start = 0;
            for (std::uint32_t b = 0; b < s.blockCount; ++b) {
                index::NameBlock block;
                std::memcpy(&block, blocks + b * sizeof block, sizeof block);
                // A checksum is recomputed only for a block whose end does not fall behind the
                // previous end and stays inside the names. The start still moves to each block's
                // end, valid or not.
                if (block.namesEnd >= start && block.namesEnd <= names.size())
                    block.checksum = index::checksum64(names.substr(start, block.namesEnd - start));
                start = block.namesEnd;
                std::memcpy(blocks + b * sizeof block, &block, sizeof block);
            }
            const size_t entries = s.entryCount * sizeof(index::FolderEntry);
            // The lines checksum covers three consecutive parts: the folder entries, then
            // lineCount bytes, then foldersSize bytes.
            s.linesChecksum = index::partsChecksum(
                {{p, entries}, {p + entries, s.lineCount}, {p + entries + s.lineCount, s.foldersSize}});
            const size_t blockBytes = s.blockCount * sizeof(index::NameBlock);
            s.filterChecksum =
                index::partsChecksum({{blocks, blockBytes}, {blocks + blockBytes, layout.filterSize - blockBytes}});
        }
        // Every section is written back with the run's listing identity, even when its data lies
        // out of bounds.
        std::memcpy(at, &s, sizeof s);
    }
    // The table checksum covers the rewritten section table, and the header is written last so
    // that it carries that checksum.
    header.tableChecksum = index::checksum64({bytes + sizeof header, sections * sizeof(index::SectionHeader)});
    std::memcpy(bytes, &header, sizeof header);
    if (auto names = index::NameIndex::fromBytes({bytes, size}))
        for (const char* masks : kMasks)
            searchFor(masks, names.get());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The parity of the first byte picks the run, and only the bytes after it are passed on.
    if (data[0] % 2 == 0)
        listingRun(data + 1, size - 1);
    else
        indexRun(data + 1, size - 1);
    return 0;
}
