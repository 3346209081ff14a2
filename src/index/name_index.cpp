#include "index/name_index.h"

#include "index/checksum.h"
#include "posix/unique_fd.h"
#include "store/disk_id.h"
#include "store/listing_format.h"
#include "store/listing_lookup.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <cstring>

namespace verolith::index {

namespace {

// The parts of a section lie inside the file and agree with each other: the search
// then never reads outside them, whatever the bytes say.
bool soundShape(const IndexSection& s, std::uint64_t listingSize)
{
    const auto& e = s.entries;
    if (e.size() < 2 || e.front().line != 0 || e.front().nameOffset != 0 || e.front().folderOffset != 0
        || e.front().filesOffset != 0)
        return false;
    const FolderEntry& last = e.back();
    if (last.line != s.header->lineCount + std::uint64_t{1} || last.nameOffset != s.names.size()
        || last.folderOffset != s.folders.size() || last.filesOffset != listingSize)
        return false;
    for (std::size_t k = 1; k < e.size(); ++k)
        if (e[k].line <= e[k - 1].line || e[k].nameOffset < e[k - 1].nameOffset
            || e[k].folderOffset < e[k - 1].folderOffset || e[k].filesOffset < e[k - 1].filesOffset)
            return false;
    return true;
}

} // namespace

std::unique_ptr<NameIndex> NameIndex::open(const std::filesystem::path& dataFolder)
{
    posix::UniqueFd fd(::open((dataFolder / kNameIndexFileName).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st {};
    if (!fd.isOpen() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 1)
        return nullptr;
    // The writer renames a new index over this one: the mapping keeps these bytes. Its
    // pages come in as the walkers read their sections, on both cores.
    void* map = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd.get(), 0);
    if (map == MAP_FAILED)
        return nullptr;
    std::unique_ptr<NameIndex> index(new NameIndex);
    index->data_ = static_cast<const char*>(map);
    index->size_ = static_cast<std::size_t>(st.st_size);
    index->mapped_ = true;
    if (!index->readTable())
        return nullptr;
    return index;
}

std::unique_ptr<NameIndex> NameIndex::fromBytes(std::string_view bytes)
{
    std::unique_ptr<NameIndex> index(new NameIndex);
    index->data_ = bytes.data();
    index->size_ = bytes.size();
    if (!index->readTable())
        return nullptr;
    return index;
}

NameIndex::~NameIndex()
{
    if (mapped_)
        ::munmap(const_cast<char*>(data_), size_);
}

bool NameIndex::readTable()
{
    FileHeader header;
    if (size_ < sizeof header)
        return false;
    std::memcpy(&header, data_, sizeof header);
    if (std::memcmp(header.magic, kNameIndexMagic, sizeof header.magic) != 0 || header.version != kNameIndexVersion
        || header.fileSize != size_)
        return false;
    const std::uint64_t tableSize = std::uint64_t{header.sectionCount} * sizeof(SectionHeader);
    if (tableSize > size_ - sizeof header
        || checksum64({data_ + sizeof header, static_cast<std::size_t>(tableSize)}) != header.tableChecksum)
        return false;
    // The file is written with every part at a multiple of 8 bytes, and mappings start
    // on a page: the headers and entries can be read in place.
    if (reinterpret_cast<std::uintptr_t>(data_) % alignof(SectionHeader) != 0)
        return false;
    const auto* headers = reinterpret_cast<const SectionHeader*>(data_ + sizeof header);
    for (std::uint32_t k = 0; k < header.sectionCount; ++k) {
        const SectionHeader& h = headers[k];
        const std::uint64_t entriesSize = std::uint64_t{h.entryCount} * sizeof(FolderEntry);
        const std::uint64_t used = entriesSize + h.lineCount + h.namesSize + h.foldersSize;
        if (h.dataOffset % 8 != 0 || h.dataOffset > size_ || used > size_ - h.dataOffset)
            return false;
        const char* at = data_ + h.dataOffset;
        IndexSection s;
        s.header = &h;
        s.entries = {reinterpret_cast<const FolderEntry*>(at), h.entryCount};
        at += entriesSize;
        s.lengths = {reinterpret_cast<const std::uint8_t*>(at), h.lineCount};
        at += h.lineCount;
        s.names = {at, h.namesSize};
        at += h.namesSize;
        s.folders = {at, h.foldersSize};
        byDisk_[std::string_view(h.diskId, strnlen(h.diskId, sizeof h.diskId))] = sections_.size();
        sections_.push_back(s);
    }
    return true;
}

const IndexSection* NameIndex::section(std::string_view diskId, const store::FileIdentity& listing) const
{
    const auto found = byDisk_.find(diskId);
    if (found == byDisk_.end())
        return nullptr;
    const IndexSection& s = sections_[found->second];
    if (!(s.header->listing == listing) || !soundShape(s, listing.size))
        return nullptr;
    const std::uint64_t sum =
        sectionChecksum({reinterpret_cast<const char*>(s.entries.data()), s.entries.size_bytes()},
                        {reinterpret_cast<const char*>(s.lengths.data()), s.lengths.size()}, s.names, s.folders);
    return sum == s.header->dataChecksum ? &s : nullptr;
}

std::optional<std::filesystem::path> listingOf(const std::filesystem::path& dataFolder, std::string_view diskId)
{
    if (auto folder = store::diskFolderPath(dataFolder, diskId)) {
        std::error_code ec;
        std::filesystem::path usual = *folder / store::kListingFileName;
        if (std::filesystem::is_regular_file(usual, ec))
            return usual;
    }
    return store::findListingFile(dataFolder, diskId);
}

} // namespace verolith::index
