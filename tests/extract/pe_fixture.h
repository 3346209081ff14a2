/*
 * Builds small Windows executables in memory, byte for byte, so tests can feed them to the version
 * and icon readers. resourceSection takes a list of PeResource leaves. It sorts them and groups
 * them into a type, name and language tree. A first pass sizes every directory, data entry, name
 * and data block and records each offset, keyed by the node's address. A second pass writes into a
 * zero-filled buffer. peImage puts that section behind a DOS stub, a PE header and one section
 * header that agree with kFixtureSectionRva and kFixtureSectionFileOffset. The version, icon and
 * group helpers produce data blobs that callers pass in as PeResource data.
 */
#pragma once
// Writers of small Windows executables for the version and icon tests: a PE image
// (32- or 64-bit) with one ".rsrc" section holding a resource tree, version blocks,
// icon images and directories, and a 16-bit NE program. Laid out by hand after the
// published formats, so the tests check the readers against the format, not themselves.

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace verolith::testsupport {

// Appends the low `bytes` bytes of value, least significant first: putLe(out, 0x14C, 2) appends
// 0x4C then 0x01.
inline void putLe(std::string& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Overwrites in place through operator[], so the string must already reach at + bytes; it never
// grows here.
inline void setLe(std::string& out, std::size_t at, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Appends zero bytes up to the next multiple of 4 and does nothing when already aligned; version
// nodes need their value and children on 4-byte boundaries.
inline void padTo4(std::string& out)
{
    while (out.size() % 4)
        out += '\0';
}

// UTF-16LE with a terminating zero character, so u"ab" gives 6 bytes.
inline std::string utf16z(std::u16string_view text)
{
    std::string out;
    for (char16_t c : text)
        putLe(out, c, 2);
    putLe(out, 0, 2);
    return out;
}

// One leaf of the resource tree: numeric type, a numeric id or else a name, a language, and the
// raw bytes stored for it.
struct PeResource {
    std::uint16_t type = 0;
    std::optional<std::uint16_t> id; // nothing: named by `name`
    std::u16string name;
    // 0x409 is the Windows LCID for US English.
    std::uint16_t language = 0x409;
    std::string data;
};

// The data entries hold RVAs, so each data block's address is this RVA plus its offset inside the
// section; peImage maps the section at this RVA and stores it at the file offset below.
constexpr std::uint32_t kFixtureSectionRva = 0x1000;
constexpr std::uint32_t kFixtureSectionFileOffset = 0x200;

// The ".rsrc" section: directories (named entries first, then ids rising), data
// entries, names, then the data, each piece at an offset from the section's start.
inline std::string resourceSection(std::vector<PeResource> resources)
{
    // Orders by type, then named entries before numbered ones, then by rising id or name, as the
    // directories need. The sort is stable, so languages of one name keep the caller's order.
    std::stable_sort(resources.begin(), resources.end(), [](const PeResource& a, const PeResource& b) {
        if (a.type != b.type)
            return a.type < b.type;
        if (a.id.has_value() != b.id.has_value())
            return !a.id.has_value();
        return a.id ? *a.id < *b.id : a.name < b.name;
    });
    using NameKey = std::pair<std::optional<std::uint16_t>, std::u16string>;
    // Type, then an ordered list of (name key, leaves). After the sort, equal keys are adjacent,
    // so comparing with back() alone is enough to group them. The std::map keeps the types rising.
    std::map<std::uint16_t, std::vector<std::pair<NameKey, std::vector<const PeResource*>>>> tree;
    for (const PeResource& r : resources) {
        auto& names = tree[r.type];
        // The name is blanked when an id is present, so two leaves with the same id group together
        // whatever their name fields hold.
        NameKey key{r.id, r.id ? u"" : r.name};
        if (names.empty() || names.back().first != key)
            names.push_back({key, {}});
        names.back().second.push_back(&r);
    }
    // A directory is a 16-byte header plus 8 bytes per entry; two entries take 32 bytes.
    auto dirSize = [](std::size_t entries) { return 16 + 8 * entries; };
    // Sizing pass, in layout order: root, type directories, name directories, 16-byte data
    // entries, names, then aligned data. For one icon with id 1: root 0–24, type directory 24–48,
    // name directory 48–72, data entry 72–88, data at 88.
    std::size_t size = dirSize(tree.size());
    // Keys are addresses of map values and of elements of the by-value `resources`; neither
    // container changes after this point, so the addresses stay valid.
    std::map<const void*, std::size_t> offsetOf;
    for (auto& [type, names] : tree) {
        offsetOf[&names] = size;
        size += dirSize(names.size());
    }
    for (auto& [type, names] : tree) {
        for (auto& name : names) {
            offsetOf[&name] = size;
            size += dirSize(name.second.size());
        }
    }
    for (const PeResource& r : resources) {
        offsetOf[&r] = size;
        size += 16;
    }
    std::map<const void*, std::size_t> nameAt, dataAt;
    for (const PeResource& r : resources) {
        // A name is a 2-byte length and its UTF-16 characters with no terminator, so u"ICON" takes
        // 10 bytes.
        if (!r.id) {
            nameAt[&r] = size;
            size += 2 + 2 * r.name.size();
        }
    }
    // Rounds up to a multiple of 4 by clearing the low two bits, e.g. 90 becomes 92.
    size = (size + 3) & ~std::size_t{3};
    for (const PeResource& r : resources) {
        dataAt[&r] = size;
        // Each block's end is rounded up too, so a 5-byte block at 92 puts the next one at 100.
        size = (size + r.data.size() + 3) & ~std::size_t{3};
    }

    // Zero-filled, so every field that is not set (characteristics, time stamp, version, code
    // page) reads as 0.
    std::string out(size, '\0');
    // Only the counts of named and numbered entries are set, at offsets 12 and 14.
    auto writeDir = [&](std::size_t at, std::size_t named, std::size_t ids) {
        setLe(out, at + 12, named, 2);
        setLe(out, at + 14, ids, 2);
    };
    // The root lists only numeric types, never named ones.
    writeDir(0, 0, tree.size());
    std::size_t entry = 16;
    for (auto& [type, names] : tree) {
        setLe(out, entry, type, 4);
        // The high bit marks the offset as another directory rather than a data entry.
        setLe(out, entry + 4, 0x80000000u | offsetOf[&names], 4);
        entry += 8;
        // Named entries sorted first, so counting the ones with no id gives the named part.
        std::size_t named = std::count_if(names.begin(), names.end(), [](auto& n) { return !n.first.first; });
        writeDir(offsetOf[&names], named, names.size() - named);
        std::size_t nameEntry = offsetOf[&names] + 16;
        for (auto& name : names) {
            const PeResource* first = name.second.front();
            // A numbered entry holds the id. A named one holds the high bit plus the offset of its
            // length-prefixed name.
            setLe(out, nameEntry, first->id ? *first->id : 0x80000000u | nameAt[first], 4);
            setLe(out, nameEntry + 4, 0x80000000u | offsetOf[&name], 4);
            nameEntry += 8;
            writeDir(offsetOf[&name], 0, name.second.size());
            std::size_t languageEntry = offsetOf[&name] + 16;
            for (const PeResource* r : name.second) {
                setLe(out, languageEntry, r->language, 4);
                // No high bit, so the language entry points at a data entry.
                setLe(out, languageEntry + 4, offsetOf[r], 4);
                languageEntry += 8;
                // The data entry holds the data's RVA, not its offset inside the section, followed
                // by its size.
                setLe(out, offsetOf[r], kFixtureSectionRva + dataAt[r], 4);
                setLe(out, offsetOf[r] + 4, r->data.size(), 4);
                out.replace(dataAt[r], r->data.size(), r->data);
            }
        }
    }
    for (const PeResource& r : resources) {
        if (!r.id) {
            setLe(out, nameAt[&r], r.name.size(), 2);
            for (std::size_t i = 0; i < r.name.size(); ++i)
                setLe(out, nameAt[&r] + 2 + 2 * i, r.name[i], 2);
        }
    }
    return out;
}

// A PE image whose only section is the given resource section.
inline std::string peImage(const std::string& section, bool pe32Plus = false)
{
    // e_lfanew at 0x3C points at the PE signature placed at 0x80.
    const std::uint32_t peOffset = 0x80;
    // 224 bytes for a PE32 and 240 for a PE32+ optional header, each with 16 data directories.
    const std::uint16_t optionalSize = pe32Plus ? 240 : 224;
    std::string out("MZ", 2);
    out.resize(peOffset, '\0');
    setLe(out, 0x3C, peOffset, 4);
    out += std::string("PE\0\0", 4);
    // 0x8664 is x64 and 0x14C is i386.
    putLe(out, pe32Plus ? 0x8664 : 0x14C, 2); // machine
    putLe(out, 1, 2);                         // sections
    // Time stamp, symbol table pointer and symbol count, all zero.
    putLe(out, 0, 12);
    putLe(out, optionalSize, 2);
    // Executable image and 32-bit machine flags.
    putLe(out, 0x0102, 2);
    std::string optional(optionalSize, '\0');
    setLe(optional, 0, pe32Plus ? 0x20B : 0x10B, 2);
    // NumberOfRvaAndSizes moves from 92 to 108 because PE32+ widens the fields before it.
    const std::size_t countField = pe32Plus ? 108 : 92;
    setLe(optional, countField, 16, 4);
    // Directories are 8 bytes each and the resource directory is index 2. For PE32 its RVA lands
    // at 92 + 4 + 16 = 112 and its size at 116.
    setLe(optional, countField + 4 + 2 * 8, kFixtureSectionRva, 4);
    setLe(optional, countField + 4 + 2 * 8 + 4, section.size(), 4);
    out += optional;
    // Section header: virtual size at 8, RVA at 12, raw size at 16, raw data pointer at 20.
    std::string header(40, '\0');
    header.replace(0, 5, ".rsrc");
    setLe(header, 8, section.size(), 4);
    setLe(header, 12, kFixtureSectionRva, 4);
    setLe(header, 16, section.size(), 4);
    setLe(header, 20, kFixtureSectionFileOffset, 4);
    out += header;
    // The headers end well before 0x200 (at 0x1A0 for PE32), and this padding makes the section
    // start exactly where the header says.
    out.resize(kFixtureSectionFileOffset, '\0');
    return out + section;
}

inline std::string peWithResources(const std::vector<PeResource>& resources, bool pe32Plus = false)
{
    return peImage(resourceSection(resources), pe32Plus);
}

// A 16-bit Windows program: a DOS stub whose new header says "NE".
inline std::string neProgram()
{
    // Only the MZ mark, e_lfanew and the "NE" signature are set; the rest of the NE header is
    // zero.
    std::string out("MZ", 2);
    out.resize(0x80, '\0');
    setLe(out, 0x3C, 0x80, 4);
    out += "NE";
    out.resize(0x200, '\0');
    return out;
}

// One node of a version block: length, value length, type, key, value, children.
inline std::string versionNode(std::u16string_view key, std::string_view value, std::uint16_t valueLength,
                               std::uint16_t type, const std::vector<std::string>& children = {})
{
    // Room for length, value length and type, written once the node's size is known.
    std::string out(6, '\0');
    out += utf16z(key);
    padTo4(out);
    out += value;
    for (const std::string& child : children) {
        padTo4(out);
        out += child;
    }
    // The length covers key, value and children but not any padding after the last child, since
    // padding is added only before each child.
    setLe(out, 0, out.size(), 2);
    setLe(out, 2, valueLength, 2);
    setLe(out, 4, type, 2);
    return out;
}

inline std::string stringNode(std::u16string_view key, std::u16string_view value)
{
    // A text node (type 1) whose value length counts UTF-16 characters including the terminator:
    // u"1.0" gives 4.
    return versionNode(key, utf16z(value), static_cast<std::uint16_t>(value.size() + 1), 1);
}

struct StringTable {
    std::u16string key; // "040904b0"
    std::vector<std::pair<std::u16string, std::u16string>> strings;
};

// VS_VERSIONINFO with a fixed file info, the string tables and, when given, a
// translation table of (language, code page) pairs.
inline std::string versionBlock(const std::vector<StringTable>& tables,
                                const std::vector<std::pair<std::uint16_t, std::uint16_t>>& translations)
{
    // 52-byte fixed file info with the 0xFEEF04BD signature and structure version 1.0; every
    // version number stays 0.
    std::string fixed(52, '\0');
    setLe(fixed, 0, 0xFEEF04BD, 4);
    setLe(fixed, 4, 0x00010000, 4);
    std::vector<std::string> tableNodes;
    for (const StringTable& table : tables) {
        std::vector<std::string> strings;
        for (const auto& [name, value] : table.strings)
            strings.push_back(stringNode(name, value));
        tableNodes.push_back(versionNode(table.key, {}, 0, 1, strings));
    }
    // StringFileInfo is written even when there are no tables.
    std::vector<std::string> children{versionNode(u"StringFileInfo", {}, 0, 1, tableNodes)};
    if (!translations.empty()) {
        std::string pairs;
        for (auto [language, codePage] : translations) {
            putLe(pairs, language, 2);
            putLe(pairs, codePage, 2);
        }
        children.push_back(
            versionNode(u"VarFileInfo", {}, 0, 1,
                        {versionNode(u"Translation", pairs, static_cast<std::uint16_t>(pairs.size()), 0)}));
    }
    return versionNode(u"VS_VERSION_INFO", fixed, 52, 0, children);
}

// An icon image as Windows keeps it: a DIB with an info header, height doubled for the
// mask, `bits` per pixel, every byte `fill`.
inline std::string iconImage(int side, int bits, char fill)
{
    // A 40-byte BITMAPINFOHEADER with one plane.
    std::string out(40, '\0');
    setLe(out, 0, 40, 4);
    setLe(out, 4, side, 4);
    setLe(out, 8, 2 * side, 4);
    setLe(out, 12, 1, 2);
    setLe(out, 14, bits, 2);
    // Rows are padded to 32 bits. A 16-pixel side at 4 bits gives (64 + 31) / 32 * 4 = 8 bytes;
    // the 1-bit mask row is 4 bytes.
    const std::size_t colourRow = (static_cast<std::size_t>(side) * bits + 31) / 32 * 4;
    const std::size_t maskRow = (static_cast<std::size_t>(side) + 31) / 32 * 4;
    // A palette of 2^bits four-byte entries, only up to 8 bits: 64 bytes at 4 bits. The whole
    // 16-pixel 4-bit image is 40 + 64 + 128 + 64 = 296 bytes.
    if (bits <= 8)
        out.append(4u << bits, fill);
    out.append(colourRow * side, fill);
    // The AND mask is all zero.
    out.append(maskRow * side, '\0');
    return out;
}

struct FixtureIcon {
    int side;
    int bits;
    std::string image;
    std::uint16_t id = 0; // RT_ICON id, in a group
};

inline std::string iconEntryHead(const FixtureIcon& icon)
{
    std::string out;
    // Width and height bytes, where 256 is written as 0.
    out += static_cast<char>(icon.side >= 256 ? 0 : icon.side);
    out += static_cast<char>(icon.side >= 256 ? 0 : icon.side);
    // Colour count 1 << bits below 8 bits, otherwise 0, then a reserved byte, one plane, the bit
    // count and the image size.
    out += static_cast<char>(icon.bits < 8 ? 1 << icon.bits : 0);
    out += '\0';
    putLe(out, 1, 2);
    putLe(out, icon.bits, 2);
    putLe(out, icon.image.size(), 4);
    return out;
}

// The RT_GROUP_ICON directory of the images.
inline std::string groupIcon(const std::vector<FixtureIcon>& images)
{
    // Reserved 0, type 1 for icons, then the count.
    std::string out("\0\0\1\0", 4);
    putLe(out, images.size(), 2);
    for (const FixtureIcon& icon : images) {
        out += iconEntryHead(icon);
        // A group entry ends in the 2-byte RT_ICON id, 14 bytes in all.
        putLe(out, icon.id, 2);
    }
    return out;
}

// A .ico file of the images.
inline std::string iconFile(const std::vector<FixtureIcon>& images)
{
    std::string out("\0\0\1\0", 4);
    putLe(out, images.size(), 2);
    // ICO entries end in a 4-byte file offset, 16 bytes each, so with two images the first image
    // starts at 6 + 32 = 38.
    std::size_t offset = 6 + 16 * images.size();
    for (const FixtureIcon& icon : images) {
        out += iconEntryHead(icon);
        putLe(out, offset, 4);
        offset += icon.image.size();
    }
    for (const FixtureIcon& icon : images)
        out += icon.image;
    return out;
}

// RT_ICON and RT_GROUP_ICON resources of one group; the images carry their ids.
inline std::vector<PeResource> iconGroupResources(std::uint16_t groupId, const std::vector<FixtureIcon>& images)
{
    // Type 14 is RT_GROUP_ICON and type 3 is RT_ICON; the order in the list is free because
    // resourceSection sorts by type.
    std::vector<PeResource> resources{{14, groupId, {}, 0x409, groupIcon(images)}};
    for (const FixtureIcon& icon : images)
        resources.push_back({3, icon.id, {}, 0x409, icon.image});
    return resources;
}

} // namespace verolith::testsupport
