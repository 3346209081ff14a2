#include "image/iso_tree.h"

#include "platform/volume_formats.h"

#include <QString>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <optional>

namespace verolith::image {
namespace {

using platform::kSectorSize;
using platform::le16;
using platform::le32;
using platform::Sector;

constexpr std::size_t kVolumeSpaceOffset = 80;
constexpr std::size_t kBlockSizeOffset = 128;
constexpr std::size_t kRootRecordOffset = 156;
constexpr std::size_t kRecordHeader = 33; // the fixed part, up to the identifier
constexpr int kMaxContinuations = 8;

enum RecordFlag : std::uint8_t {
    kHiddenFlag = 0x01,
    kDirectoryFlag = 0x02,
    kAssociatedFlag = 0x04,
    kMultiExtentFlag = 0x80,
};

constexpr auto kSector = static_cast<std::int64_t>(kSectorSize);

// One directory record, its length checked against the sector that holds it.
struct Record {
    const std::uint8_t* p = nullptr;
    std::size_t length = 0;

    std::int64_t extentOffset() const { return std::int64_t{le32(p + 2)} * kSector; }
    std::int64_t dataLength() const { return le32(p + 10); }
    std::uint8_t flags() const { return p[25]; }
    std::size_t idLength() const { return p[32]; }
    const std::uint8_t* id() const { return p + kRecordHeader; }
    bool isSelfOrParent() const { return idLength() == 1 && (id()[0] == 0 || id()[0] == 1); }
    // The system use area after the identifier and its padding byte.
    std::size_t systemUseStart() const { return kRecordHeader + idLength() + (idLength() % 2 == 0 ? 1 : 0); }
};

std::optional<Record> recordAt(const std::uint8_t* sector, std::size_t pos)
{
    const std::size_t length = sector[pos];
    if (length < kRecordHeader + 1 || pos + length > kSectorSize)
        return std::nullopt;
    Record r{sector + pos, length};
    if (kRecordHeader + r.idLength() > length)
        return std::nullopt;
    return r;
}

// Seven bytes: years since 1900, month, day, hour, minute, second, offset from GMT in
// quarter hours. A date that is no date gives 0.
std::time_t recordTime(const std::uint8_t* d)
{
    if (d[1] < 1 || d[1] > 12 || d[2] < 1 || d[2] > 31 || d[3] > 23 || d[4] > 59 || d[5] > 60)
        return 0;
    std::tm t{};
    t.tm_year = d[0];
    t.tm_mon = d[1] - 1;
    t.tm_mday = d[2];
    t.tm_hour = d[3];
    t.tm_min = d[4];
    t.tm_sec = d[5];
    int quarters = static_cast<std::int8_t>(d[6]);
    if (quarters < -48 || quarters > 52)
        quarters = 0;
    return ::timegm(&t) - static_cast<std::time_t>(quarters) * 15 * 60;
}

// What the Rock Ridge entries of one record say.
struct RockRidge {
    bool named = false;
    std::string name;
    std::optional<std::uint32_t> mode;
    std::optional<std::int64_t> childLink; // a relocated folder's directory
    bool relocated = false;                // the folder moved here from deep down
    bool seen = false;
};

bool signature(const std::uint8_t* e, const char (&sig)[3]) { return e[0] == sig[0] && e[1] == sig[1]; }

struct Continuation {
    std::int64_t block = 0;
    std::size_t offset = 0;
    std::size_t length = 0;
};

std::optional<Continuation> parseSystemUse(const std::uint8_t* area, std::size_t length, RockRidge& rr)
{
    std::optional<Continuation> next;
    for (std::size_t pos = 0; pos + 4 <= length;) {
        const std::uint8_t* e = area + pos;
        const std::size_t len = e[2];
        if (len < 4 || pos + len > length)
            break;
        if (signature(e, "ST"))
            break;
        if (signature(e, "NM") && len >= 5) {
            // Flags 2 and 4 name "." and "..": nothing to take.
            if ((e[4] & 0x06) == 0) {
                rr.name.append(reinterpret_cast<const char*>(e + 5), len - 5);
                rr.named = true;
            }
            rr.seen = true;
        } else if (signature(e, "PX") && len >= 12) {
            rr.mode = le32(e + 4);
            rr.seen = true;
        } else if (signature(e, "CL") && len >= 12) {
            rr.childLink = std::int64_t{le32(e + 4)} * kSector;
        } else if (signature(e, "RE")) {
            rr.relocated = true;
        } else if (signature(e, "RR") || signature(e, "ER")) {
            rr.seen = true;
        } else if (signature(e, "CE") && len >= 28) {
            next = Continuation{le32(e + 4), le32(e + 12), le32(e + 20)};
        }
        pos += len;
    }
    return next;
}

RockRidge readRockRidge(const platform::MediumBlocks& medium, const Record& r, std::size_t skip)
{
    RockRidge rr;
    const std::size_t start = r.systemUseStart() + skip;
    if (start >= r.length)
        return rr;
    auto next = parseSystemUse(r.p + start, r.length - start, rr);
    Sector s;
    for (int hops = 0; next && hops < kMaxContinuations; ++hops) {
        // A continuation area lies inside one sector.
        if (next->offset >= kSectorSize || next->length > kSectorSize - next->offset
            || !medium.readSector(next->block, s))
            break;
        next = parseSystemUse(s.data() + next->offset, next->length, rr);
    }
    return rr;
}

std::string ucs2Name(const std::uint8_t* bytes, std::size_t length)
{
    std::u16string units;
    for (std::size_t i = 0; i + 1 < length; i += 2)
        units.push_back(static_cast<char16_t>(bytes[i] << 8 | bytes[i + 1]));
    return QString::fromStdU16String(units).toStdString();
}

// ";1" dropped; a primary name without extension also loses its final ".".
std::string withoutVersion(std::string name, bool primary)
{
    if (auto semicolon = name.find(';'); semicolon != std::string::npos)
        name.resize(semicolon);
    if (primary && name.size() > 1 && name.back() == '.')
        name.pop_back();
    return name;
}

// A name the walk can put into a path: no "/" or NUL inside, never "." or "..".
std::string usableName(std::string name)
{
    for (char& c : name)
        if (c == '/' || c == '\0')
            c = '_';
    if (name.empty() || name == "." || name == "..")
        name.assign(1, '_');
    return name;
}

std::int64_t folderLength(const platform::MediumBlocks& medium, std::int64_t offset)
{
    // The "." record at the start of a directory gives its length.
    Sector s;
    if (offset % kSector != 0 || !medium.readSector(offset / kSector, s))
        return 0;
    auto r = recordAt(s.data(), 0);
    return r ? r->dataLength() : 0;
}

} // namespace

IsoTree::IsoTree(const platform::MediumBlocks& medium, IsoNames names, ImageEntry root, std::int64_t volumeSize,
                 std::size_t systemUseSkip)
    : medium_(medium), names_(names), root_(std::move(root)), volumeSize_(volumeSize), systemUseSkip_(systemUseSkip)
{}

std::unique_ptr<IsoTree> IsoTree::open(const platform::MediumBlocks& medium, const platform::IsoDescriptors& set)
{
    const std::optional<Sector>& primary = set.primary;
    const std::optional<Sector>& joliet = set.joliet;
    Sector s;
    if (!primary || le16(primary->data() + kBlockSizeOffset) != kSectorSize)
        return nullptr;
    // The root record lies inside the descriptor, not at a sector's start.
    auto rootRecord = [](const Sector& descriptor) -> std::optional<ImageEntry> {
        const std::uint8_t* p = descriptor.data() + kRootRecordOffset;
        if (p[0] < 34)
            return std::nullopt;
        Record r{p, 34};
        ImageEntry root;
        root.isFolder = true;
        root.extents.push_back({r.extentOffset(), r.dataLength()});
        root.folderId = r.extentOffset();
        root.modified = recordTime(r.p + 18);
        return root;
    };
    const std::int64_t volumeSize = std::int64_t{le32(primary->data() + kVolumeSpaceOffset)} * kSector;
    auto primaryRoot = rootRecord(*primary);
    if (!primaryRoot)
        return nullptr;
    // Rock Ridge announces itself in the system use area of the root's "." record; its
    // SP entry says how many bytes every other record's system use area starts with
    // that are not entries.
    const std::int64_t rootOffset = primaryRoot->extents.front().offset;
    if (rootOffset % kSector == 0 && medium.readSector(rootOffset / kSector, s)) {
        auto dot = recordAt(s.data(), 0);
        if (dot && dot->isSelfOrParent()) {
            const std::size_t start = dot->systemUseStart();
            const std::uint8_t* su = dot->p + start;
            if (start + 7 <= dot->length && signature(su, "SP") && su[4] == 0xBE && su[5] == 0xEF) {
                RockRidge rr = readRockRidge(medium, *dot, 0);
                if (rr.seen)
                    return std::make_unique<IsoTree>(medium, IsoNames::RockRidge, *primaryRoot, volumeSize, su[6]);
            }
        }
    }
    if (joliet)
        if (auto jolietRoot = rootRecord(*joliet))
            return std::make_unique<IsoTree>(medium, IsoNames::Joliet, *jolietRoot, volumeSize);
    return std::make_unique<IsoTree>(medium, IsoNames::Primary, *primaryRoot, volumeSize);
}

int IsoTree::readFolder(const ImageEntry& folder, std::vector<ImageEntry>& entries) const
{
    entries.clear();
    if (folder.extents.empty())
        return EUCLEAN;
    const ImageExtent& directory = folder.extents.front();
    if (directory.offset < 0 || directory.offset % kSector != 0)
        return EUCLEAN;
    // No further than the image goes, whatever the record claims.
    const std::int64_t end = std::min(directory.offset + directory.length, medium_.dataSize());
    bool continuing = false; // the last entry's data goes on in the next record
    Sector s;
    for (std::int64_t at = directory.offset; at < end; at += kSector) {
        if (const platform::MediumRead read = medium_.readSector(at / kSector, s); !read)
            return read.error != 0 ? read.error : EUCLEAN;
        for (std::size_t pos = 0; pos < kSectorSize;) {
            if (s[pos] == 0)
                break; // records never cross a sector: the rest is padding
            auto r = recordAt(s.data(), pos);
            if (!r)
                break;
            pos += r->length;
            if (r->isSelfOrParent())
                continue;
            const std::uint8_t flags = r->flags();
            std::string name;
            RockRidge rr;
            if (names_ == IsoNames::RockRidge)
                rr = readRockRidge(medium_, *r, systemUseSkip_);
            if (rr.relocated)
                continue; // shown where its child link stands
            if (rr.named)
                name = rr.name;
            else if (names_ == IsoNames::Joliet)
                name = withoutVersion(ucs2Name(r->id(), r->idLength()), false);
            else
                name = withoutVersion(std::string(reinterpret_cast<const char*>(r->id()), r->idLength()), true);
            name = usableName(std::move(name));

            if (continuing && !entries.empty() && entries.back().name == name && !entries.back().isFolder) {
                entries.back().extents.push_back({r->extentOffset(), r->dataLength()});
                entries.back().size += r->dataLength();
                continuing = (flags & kMultiExtentFlag) != 0;
                continue;
            }
            continuing = (flags & kMultiExtentFlag) != 0;
            if (flags & kAssociatedFlag)
                continue;
            ImageEntry& e = entries.emplace_back();
            e.name = std::move(name);
            e.hidden = (flags & kHiddenFlag) != 0;
            e.modified = recordTime(r->p + 18);
            if (rr.childLink) {
                e.isFolder = true;
                e.extents.push_back({*rr.childLink, folderLength(medium_, *rr.childLink)});
                e.folderId = *rr.childLink;
            } else if (flags & kDirectoryFlag) {
                e.isFolder = true;
                e.extents.push_back({r->extentOffset(), r->dataLength()});
                e.folderId = r->extentOffset();
            } else {
                e.size = r->dataLength();
                e.extents.push_back({r->extentOffset(), r->dataLength()});
                if (rr.mode && !S_ISREG(*rr.mode)) {
                    e.kind = scan::EntryKind::Other; // links, devices, FIFOs: listed, never read
                    e.size = 0;
                    e.extents.clear();
                }
            }
        }
    }
    // A directory the image holds only in part: listed as far as it goes, and said.
    return directory.offset + directory.length > end ? EUCLEAN : 0;
}

} // namespace verolith::image
