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
#include <thread>

namespace verolith::index {

namespace {

constexpr std::uint64_t kLimit = std::numeric_limits<std::uint32_t>::max();

// A section to write: its header and its four parts, either made now or views into
// the present index.
struct SectionParts {
    SectionHeader header{};
    std::string_view entries;
    std::string_view lengths;
    std::string_view names;
    std::string_view folders;

    std::uint64_t dataSize() const
    {
        return alignedTo8(entries.size() + lengths.size() + names.size() + folders.size());
    }
};

std::string_view bytesOf(const std::vector<FolderEntry>& entries)
{
    return {reinterpret_cast<const char*>(entries.data()), entries.size() * sizeof(FolderEntry)};
}

SectionParts partsOf(const SectionData& d)
{
    SectionParts s;
    std::strncpy(s.header.diskId, d.diskId.c_str(), sizeof s.header.diskId - 1);
    s.header.listing = d.listing;
    s.header.lineCount = d.lineCount;
    s.header.entryCount = static_cast<std::uint32_t>(d.entries.size());
    s.header.namesSize = static_cast<std::uint32_t>(d.names.size());
    s.header.foldersSize = static_cast<std::uint32_t>(d.folders.size());
    s.entries = bytesOf(d.entries);
    s.lengths = d.lengths;
    s.names = d.names;
    s.folders = d.folders;
    s.header.dataChecksum = sectionChecksum(s.entries, s.lengths, s.names, s.folders);
    return s;
}

SectionParts partsOf(const IndexSection& section)
{
    SectionParts s;
    s.header = *section.header;
    s.entries = {reinterpret_cast<const char*>(section.entries.data()), section.entries.size_bytes()};
    s.lengths = {reinterpret_cast<const char*>(section.lengths.data()), section.lengths.size()};
    s.names = section.names;
    s.folders = section.folders;
    return s;
}

// The file through a temporary beside it and a rename. Not flushed to the disk: a
// crash that leaves it damaged only means the search reads the listings until the
// next build.
bool writeParts(const std::filesystem::path& path, const std::vector<std::string_view>& parts)
{
    std::filesystem::path temp = path;
    temp += store::kAtomicWriteSuffix;
    posix::UniqueFd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd.isOpen())
        return false;
    bool ok = true;
    for (std::string_view part : parts)
        if (ok && !part.empty())
            ok = posix::writeFully(fd.get(), part).ok();
    ok = fd.close() && ok;
    if (ok)
        ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        int error = errno;
        ::unlink(temp.c_str());
        errno = error;
    }
    return ok;
}

} // namespace

std::optional<SectionData> indexListing(const std::filesystem::path& listing, std::string_view diskId)
{
    store::ListingReader reader(listing);
    if (!reader.isOpen() || reader.failed())
        return std::nullopt;
    SectionData d;
    d.diskId = diskId;
    d.listing = reader.identity();
    const char* data = reader.bytes().data();
    const size_t size = reader.bytes().size();
    d.names.reserve(size / 3);
    d.lengths.reserve(size / 32);
    d.entries.push_back({0, 0, 0, 0, 0});
    std::uint64_t line = 0;
    char folded[4096];
    // The lines exactly as the disk walk of the search finds them.
    for (size_t pos = 0; pos < size;) {
        ++line;
        const store::ListingLine l = store::readListingLine(data, size, pos);
        const size_t start = pos;
        pos = l.next;
        const size_t length = pos - start;
        d.lengths += static_cast<char>(length >= kLongLine ? kLongLine : length);
        if (l.folder) {
            d.entries.push_back({pos, static_cast<std::uint32_t>(line), static_cast<std::uint32_t>(d.names.size()),
                                 static_cast<std::uint32_t>(d.folders.size()), 0});
            d.folders += l.text;
        } else {
            for (size_t k = 0; k < l.name.size(); k += sizeof folded) {
                const std::string_view piece = l.name.substr(k, sizeof folded);
                text::lowerCp1251Into(piece, folded);
                d.names.append(folded, piece.size());
            }
            d.names += '\n';
        }
        if (line >= kLimit || d.names.size() >= kLimit || d.folders.size() >= kLimit)
            return std::nullopt;
    }
    d.lineCount = static_cast<std::uint32_t>(line);
    d.entries.push_back({size, static_cast<std::uint32_t>(line + 1), static_cast<std::uint32_t>(d.names.size()),
                         static_cast<std::uint32_t>(d.folders.size()), 0});
    return d;
}

store::WriteError writeNameIndex(const store::CatalogueLock& lock, const store::DiskList& disks,
                                 IndexBuildReport* report)
{
    const std::filesystem::path path = lock.dataFolder() / kNameIndexFileName;
    const std::unique_ptr<NameIndex> present = NameIndex::open(lock.dataFolder());
    // Per disk of the list: the section kept from the present index, or the listing
    // to index anew.
    struct Disk {
        const IndexSection* kept = nullptr;
        std::optional<std::filesystem::path> listing;
        std::optional<SectionData> made;
    };
    std::vector<Disk> wanted(disks.disks.size());
    std::vector<std::size_t> toIndex;
    for (std::size_t k = 0; k < wanted.size(); ++k) {
        const std::string& id = disks.disks[k]->DiskId;
        wanted[k].listing = listingOf(lock.dataFolder(), id);
        if (!wanted[k].listing)
            continue;
        const auto identity = store::fileIdentityOf(*wanted[k].listing);
        wanted[k].kept = present && identity ? present->section(id, *identity) : nullptr;
        if (!wanted[k].kept)
            toIndex.push_back(k);
    }
    // The listings are indexed side by side, one per core.
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t t; (t = next.fetch_add(1)) < toIndex.size();) {
            Disk& d = wanted[toIndex[t]];
            d.made = indexListing(*d.listing, disks.disks[toIndex[t]]->DiskId);
        }
    };
    {
        std::vector<std::jthread> helpers;
        for (unsigned k = 1; k < std::max(1u, std::thread::hardware_concurrency()) && k < toIndex.size(); ++k)
            helpers.emplace_back(work);
        work();
    }
    std::vector<SectionParts> sections;
    IndexBuildReport counts;
    for (const Disk& d : wanted) {
        if (d.kept) {
            sections.push_back(partsOf(*d.kept));
            ++counts.keptDisks;
            counts.lines += d.kept->header->lineCount;
        } else if (d.made) {
            sections.push_back(partsOf(*d.made));
            ++counts.indexedDisks;
            counts.lines += d.made->lineCount;
        }
    }

    FileHeader header{};
    std::memcpy(header.magic, kNameIndexMagic, sizeof header.magic);
    header.version = kNameIndexVersion;
    header.sectionCount = static_cast<std::uint32_t>(sections.size());
    std::uint64_t offset = sizeof(FileHeader) + sections.size() * sizeof(SectionHeader);
    std::string table;
    for (SectionParts& s : sections) {
        s.header.dataOffset = offset;
        offset += s.dataSize();
        table.append(reinterpret_cast<const char*>(&s.header), sizeof s.header);
    }
    header.fileSize = offset;
    header.tableChecksum = checksum64(table);
    counts.fileSize = offset;

    static const char kZeros[8] = {};
    std::vector<std::string_view> parts = {{reinterpret_cast<const char*>(&header), sizeof header}, table};
    for (const SectionParts& s : sections) {
        const size_t used = s.entries.size() + s.lengths.size() + s.names.size() + s.folders.size();
        parts.insert(parts.end(), {s.entries, s.lengths, s.names, s.folders, {kZeros, s.dataSize() - used}});
    }
    if (!writeParts(path, parts))
        return store::writeErrorFromErrno(path);
    if (report)
        *report = counts;
    return {};
}

} // namespace verolith::index
