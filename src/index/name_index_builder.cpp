#include "index/name_index_builder.h"

#include "index/checksum.h"
#include "index/name_index.h"
#include "posix/full_io.h"
#include "posix/unique_fd.h"
#include "store/catalogue_lock.h"
#include "store/file_io.h"
#include "store/listing_scan.h"
#include "text/codepage.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <thread>

namespace verolith::index {

namespace {

constexpr std::uint64_t kLimit = std::numeric_limits<std::uint32_t>::max();

template <typename T>
std::string_view bytesOf(const std::vector<T>& records)
{
    return {reinterpret_cast<const char*>(records.data()), records.size() * sizeof(T)};
}

// Appends the folded text to `out`: folded in place, as small copies through a buffer
// cost more than the folding.
void appendFolded(std::string& out, std::string_view text)
{
    const size_t at = out.size();
    out.resize(at + text.size());
    text::lowerCp1251Into(text, out.data() + at);
}

// The section's header and its pieces in file order (padding included).
struct Serialized {
    SectionHeader header{};
    std::vector<std::string_view> pieces;
};

Serialized serialize(const SectionData& d)
{
    static const char kZeros[8] = {};
    Serialized s;
    std::strncpy(s.header.diskId, d.diskId.c_str(), sizeof s.header.diskId - 1);
    s.header.listing = d.listing;
    s.header.lineCount = d.lineCount;
    s.header.entryCount = static_cast<std::uint32_t>(d.entries.size());
    s.header.namesSize = static_cast<std::uint32_t>(d.names.size());
    s.header.foldersSize = static_cast<std::uint32_t>(d.folders.size());
    s.header.blockCount = static_cast<std::uint32_t>(d.blocks.size());
    s.header.linesChecksum = partsChecksum({bytesOf(d.entries), d.lengths, d.folders});
    s.header.filterChecksum = partsChecksum({bytesOf(d.blocks), d.filters});
    const SectionLayout layout = layoutOf(s.header);
    s.pieces = {bytesOf(d.entries),
                d.lengths,
                d.folders,
                {kZeros, layout.filterOffset() - layout.linesSize},
                bytesOf(d.blocks),
                d.filters,
                d.names,
                {kZeros, layout.dataSize() - layout.namesOffset() - layout.namesSize}};
    return s;
}

// The new index file, written section by section from both walkers: each takes the
// next room at the end, and the table goes in front last.
class IndexFile {
public:
    IndexFile(const std::filesystem::path& path, std::size_t sections) : path_(path), temp_(path)
    {
        temp_ += store::kAtomicWriteSuffix;
        fd_.reset(::open(temp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        if (!fd_.isOpen())
            error_ = errno;
        end_ = alignedTo8(sizeof(FileHeader) + sections * sizeof(SectionHeader));
        headers_.resize(sections);
    }

    ~IndexFile()
    {
        if (!done_)
            ::unlink(temp_.c_str());
    }

    bool failed() const { return error_.load() != 0; }

    void add(std::size_t slot, SectionHeader header, const std::vector<std::string_view>& pieces)
    {
        std::uint64_t size = 0;
        for (std::string_view p : pieces)
            size += p.size();
        header.dataOffset = end_.fetch_add(size);
        std::uint64_t at = header.dataOffset;
        for (std::string_view p : pieces) {
            const posix::IoResult wrote = posix::pwriteFully(fd_.get(), p, static_cast<std::int64_t>(at));
            if (!wrote.ok()) {
                error_ = wrote.error;
                return;
            }
            at += p.size();
        }
        headers_[slot] = header;
    }

    // The table in front, then the file in place; false with errno set on failure.
    bool finish(IndexBuildReport& counts)
    {
        if (error_.load() != 0) {
            errno = error_.load();
            return false;
        }
        std::string table;
        for (const auto& h : headers_)
            if (h)
                table.append(reinterpret_cast<const char*>(&*h), sizeof *h);
        FileHeader header{};
        std::memcpy(header.magic, kNameIndexMagic, sizeof header.magic);
        header.version = kNameIndexVersion;
        header.sectionCount = static_cast<std::uint32_t>(table.size() / sizeof(SectionHeader));
        const std::uint64_t end = end_.load();
        header.fileSize = end;
        header.tableChecksum = checksum64(table);
        counts.fileSize = end;
        table.insert(0, reinterpret_cast<const char*>(&header), sizeof header);
        const posix::IoResult wrote = posix::pwriteFully(fd_.get(), table, 0);
        // The room left for sections that could not be made stays zero: the file must
        // still end where the header says.
        bool ok = wrote.ok() && ::ftruncate(fd_.get(), static_cast<off_t>(end)) == 0;
        if (!wrote.ok())
            errno = wrote.error;
        ok = fd_.close() && ok;
        // Not flushed to the disk: a crash that leaves it damaged only means the search
        // reads the listings until the next build.
        ok = ok && ::rename(temp_.c_str(), path_.c_str()) == 0;
        done_ = ok;
        return ok;
    }

private:
    std::filesystem::path path_;
    std::filesystem::path temp_;
    posix::UniqueFd fd_;
    // Each walker takes its room by moving the end on; a failed write stops them all.
    std::atomic<std::uint64_t> end_{0};
    std::atomic<int> error_{0};
    bool done_ = false;
    std::vector<std::optional<SectionHeader>> headers_; // each slot written by one walker
};

} // namespace

bool indexListing(const std::filesystem::path& listing, std::string_view diskId, SectionData& d, std::string& buffer)
{
    store::ListingReader reader(listing, &buffer);
    if (!reader.isOpen() || reader.failed())
        return false;
    d.diskId = diskId;
    d.listing = reader.identity();
    d.entries.clear();
    d.lengths.clear();
    d.folders.clear();
    d.blocks.clear();
    d.names.clear();
    d.filters.assign(kFilterBytes, '\0');
    const char* data = reader.bytes().data();
    const size_t size = reader.bytes().size();
    d.entries.push_back({0, 0, 0, 0, 0});
    std::uint32_t names = 0;
    size_t blockStart = 0;
    std::uint32_t blockFirst = 0;
    auto filterAt = [&](size_t k) { return reinterpret_cast<std::uint8_t*>(d.filters.data() + k * kFilterBytes); };
    // The block's names in one pass: the few trigrams across a "\n" only add bits.
    auto closeBlock = [&] {
        const std::string_view block = std::string_view(d.names).substr(blockStart);
        d.filters.append(kFilterBytes, '\0');
        addTrigrams(filterAt(d.blocks.size() + 1), block);
        d.blocks.push_back({static_cast<std::uint32_t>(d.names.size()), blockFirst, checksum64(block)});
        blockStart = d.names.size();
        blockFirst = names;
    };
    std::string foldedFolder;
    std::uint64_t line = 0;
    // The lines exactly as the disk walk of the search finds them.
    for (size_t pos = 0; pos < size;) {
        ++line;
        const store::ListingLine l = store::readListingLine(data, size, pos);
        const size_t start = pos;
        pos = l.next;
        const size_t length = pos - start;
        d.lengths += static_cast<char>(length >= kLongLine ? kLongLine : length);
        if (l.folder) {
            d.entries.push_back(
                {pos, static_cast<std::uint32_t>(line), names, static_cast<std::uint32_t>(d.folders.size()), 0});
            d.folders += l.text;
            foldedFolder.clear();
            appendFolded(foldedFolder, l.text);
            addTrigrams(filterAt(0), foldedFolder);
        } else {
            appendFolded(d.names, l.name);
            d.names += '\n';
            ++names;
            if (d.names.size() - blockStart >= kBlockBytes)
                closeBlock();
        }
        if (line >= kLimit || d.names.size() >= kLimit || d.folders.size() >= kLimit)
            return false;
    }
    if (d.names.size() > blockStart)
        closeBlock();
    d.lineCount = static_cast<std::uint32_t>(line);
    d.entries.push_back(
        {size, static_cast<std::uint32_t>(line + 1), names, static_cast<std::uint32_t>(d.folders.size()), 0});
    return true;
}

store::WriteError writeNameIndex(const store::CatalogueLock& lock, const store::DiskList& disks,
                                 IndexBuildReport* report)
{
    return writeNameIndex(lock, store::diskIdsOf(disks), report);
}

store::WriteError writeNameIndex(const store::CatalogueLock& lock, const std::vector<std::string>& diskIds,
                                 IndexBuildReport* report)
{
    const std::filesystem::path path = lock.dataFolder() / kNameIndexFileName;
    const std::unique_ptr<NameIndex> present = NameIndex::open(lock.dataFolder());
    struct Disk {
        const std::string* id;
        ListingFile listing;
    };
    std::vector<Disk> wanted;
    for (const std::string& id : diskIds)
        if (auto listing = listingOf(lock.dataFolder(), id))
            wanted.push_back({&id, std::move(*listing)});

    IndexFile file(path, wanted.size());
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> kept{0}, made{0};
    std::atomic<std::uint64_t> lines{0};
    // Each walker takes the next disk: its section is kept from the present index when
    // that is still its listing's, or made anew; either goes to the file at once.
    auto work = [&] {
        SectionData section;
        std::string listingBytes;
        std::vector<std::uint64_t> keptBytes;
        for (std::size_t t; (t = next.fetch_add(1)) < wanted.size() && !file.failed();) {
            const Disk& d = wanted[t];
            if (auto header = present ? present->readWhole(*d.id, d.listing.identity, keptBytes) : std::nullopt) {
                const std::string_view bytes(reinterpret_cast<const char*>(keptBytes.data()),
                                             layoutOf(*header).dataSize());
                file.add(t, *header, {bytes});
                ++kept;
                lines += header->lineCount;
            } else if (indexListing(d.listing.path, *d.id, section, listingBytes)) {
                const Serialized s = serialize(section);
                file.add(t, s.header, s.pieces);
                ++made;
                lines += section.lineCount;
            }
        }
    };
    {
        std::vector<std::jthread> helpers;
        for (unsigned k = 1; k < std::max(1u, std::thread::hardware_concurrency()) && k < wanted.size(); ++k)
            helpers.emplace_back(work);
        work();
    }
    IndexBuildReport counts;
    counts.keptDisks = kept;
    counts.indexedDisks = made;
    counts.lines = lines;
    if (!file.finish(counts))
        return store::writeErrorFromErrno(path);
    if (report)
        *report = counts;
    return {};
}

} // namespace verolith::index
