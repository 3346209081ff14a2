/*
 * Names, reads and writes one disk's entries in "disks.fld", and converts between the information
 * file's "key = value" lines and the record's fields. Each entry name is built from the disk id,
 * so any two calls for one id address the same entry. The record keeps the capacity class and disc
 * type as indexes into the two tables. applyInfoFile turns stored text into those indexes, and
 * offeredProperties turns them back into the text the dialog shows. formatInfoFile writes keys
 * that applyInfoFile reads back once it has lowered and trimmed them.
 */
#include "store/disk_info.h"

#include "store/plain_container.h"
#include "text/codepage.h"
#include "text/fields.h"

namespace verolith::store {
namespace {

std::string entryName(std::string_view diskId, std::string_view suffix)
{
    std::string name = "CD";
    // Only the first eight characters of the id go into the name; a shorter id is used whole.
    name.append(diskId.substr(0, 8));
    name.append(suffix);
    return name;
}

std::filesystem::path disksContainer(const std::filesystem::path& dataFolder)
{
    return dataFolder / kDisksContainerName;
}

// The buffer is cleared after a failed read, so a missing or unreadable entry reads as an empty
// string rather than as partial data.
std::string readEntryOrEmpty(const std::filesystem::path& dataFolder, const std::string& name)
{
    std::string data;
    if (!readNamedEntry(disksContainer(dataFolder), name, data))
        data.clear();
    return data;
}

// Compares the value exactly with each class's name and older name. The loop does not stop at the
// first match, and -1 means no class matched.
std::int32_t capacityClassIndex(std::string_view value)
{
    // When several names match, the highest index wins.
    std::int32_t found = -1;
    for (size_t i = 0; i < kCapacityClasses.size(); ++i) {
        const auto& c = kCapacityClasses[i];
        if (value == c.name || (c.olderName && value == c.olderName))
            found = static_cast<std::int32_t>(i);
    }
    return found;
}

// Accepts the short forms "R", "ROM" and "RW", letters folded, by widening them to their "CD-"
// names first. For example, "rw" becomes "CD-RW", which gives index 2. The first match in the
// table wins; -1 means no match.
std::int32_t discTypeIndex(std::string_view value)
{
    std::string_view v = value;
    if (text::equalsIgnoreCase(v, "R"))
        v = "CD-R";
    else if (text::equalsIgnoreCase(v, "ROM"))
        v = "CD-ROM";
    else if (text::equalsIgnoreCase(v, "RW"))
        v = "CD-RW";
    for (size_t i = 0; i < kDiscTypes.size(); ++i)
        if (text::equalsIgnoreCase(v, kDiscTypes[i]))
            return static_cast<std::int32_t>(i);
    return -1;
}

} // namespace

// Stored Windows-1251 text: "Мб", "Гб", "Более", "Папка".
const std::array<CapacityClass, 7> kCapacityClasses = {{
    {"700 \xCC\xE1", "700 \xCC\xE1 (80 \xEC\xE8\xED)", 705},
    {"650 \xCC\xE1", "650 \xCC\xE1(74 \xEC\xE8\xED)", 655},
    {"185 \xCC\xE1", "185 \xCC\xE1(21 \xEC\xE8\xED)", 190},
    {"210 \xCC\xE1", "210 \xCC (24 \xEC\xE8\xED)", 215},
    {"800 \xCC\xE1", "800 \xCC (91 \xEC\xE8\xED)", 805},
    {"4.7 \xC3\xE1", nullptr, 4820},
    {"\xC1\xEE\xEB\xE5\xE5 4.7 \xC3\xE1", nullptr, 99999999},
}};

const std::array<const char*, 9> kDiscTypes = {
    "CD-ROM", "CD-R", "CD-RW", "DVD-ROM", "DVD-R", "DVD+R", "DVD-RW", "DVD+RW", "\xCF\xE0\xEF\xEA\xE0",
};

std::string descriptionEntryName(std::string_view id) { return entryName(id, "D.Txt"); }
std::string notesEntryName(std::string_view id) { return entryName(id, "N.Txt"); }
std::string infoEntryName(std::string_view id) { return entryName(id, "I.txt"); }
std::string discIconEntryName(std::string_view id) { return entryName(id, ".ico"); }
std::string smallDiscIconEntryName(std::string_view id) { return entryName(id, "B.ico"); }

// Skips lines without "=". Unknown keys are ignored, and a later line for the same key overrides
// an earlier one. An unrecognised size or type sets its index to -1 instead of keeping the old
// one.
void applyInfoFile(std::string_view bytes, TCDInfo& disk)
{
    text::LineReader reader(bytes);
    std::string_view line;
    while (reader.next(line)) {
        size_t eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        // The key is lowered, so the "DiskType" that formatInfoFile writes matches "disktype"
        // here.
        std::string key = text::toLowerCp1251(text::trimBlanks(line.substr(0, eq)));
        std::string_view value = text::trimBlanks(text::cutToMaxLine(line.substr(eq + 1)));
        if (key == "producer")
            disk.Producer = value;
        else if (key == "color")
            disk.DiscColor = value;
        else if (key == "sizetype")
            disk.MediaSizeIndex = capacityClassIndex(value);
        else if (key == "disktype" || key == "disctype")
            disk.DiscTypeIndex = discTypeIndex(value);
    }
}

// The padding after "color =" does no harm: applyInfoFile trims blanks from every value.
std::string formatInfoFile(const DiskProperties& p)
{
    std::string out;
    text::appendLine(out, "producer = " + p.producer);
    text::appendLine(out, "color =    " + p.colour);
    text::appendLine(out, "sizetype = " + p.capacityClass);
    text::appendLine(out, "DiskType = " + p.discType);
    return out;
}

// An entry that exists but is empty still gives an engaged, empty description. Only a failed read
// gives nothing.
std::optional<std::string> loadCDInfo(const std::filesystem::path& dataFolder, TCDInfo& disk)
{
    std::optional<std::string> description;
    std::string data;
    if (readNamedEntry(disksContainer(dataFolder), descriptionEntryName(disk.DiskId), data))
        description = std::move(data);
    std::string info;
    if (readNamedEntry(disksContainer(dataFolder), infoEntryName(disk.DiskId), info))
        applyInfoFile(info, disk);
    return description;
}

// With no properties the entry is overwritten with empty data, not removed.
bool saveCDInfo(const std::filesystem::path& dataFolder, std::string_view diskId,
                const std::optional<DiskProperties>& properties)
{
    std::string data = properties ? formatInfoFile(*properties) : std::string();
    return replaceNamedEntry(disksContainer(dataFolder), infoEntryName(diskId), data);
}

std::string readDiskDescription(const std::filesystem::path& dataFolder, std::string_view diskId)
{
    return readEntryOrEmpty(dataFolder, descriptionEntryName(diskId));
}

std::string readDiskNotes(const std::filesystem::path& dataFolder, std::string_view diskId)
{
    return readEntryOrEmpty(dataFolder, notesEntryName(diskId));
}

bool saveDiskDescription(const std::filesystem::path& dataFolder, std::string_view diskId, std::string_view text)
{
    return replaceNamedEntry(disksContainer(dataFolder), descriptionEntryName(diskId), text);
}

bool saveDiskNotes(const std::filesystem::path& dataFolder, std::string_view diskId, std::string_view text)
{
    return replaceNamedEntry(disksContainer(dataFolder), notesEntryName(diskId), text);
}

// The used size is whole megabytes, rounded down. A class is offered when its limit is above that
// size. Example: DiskSize of 734003200 bytes is 700 MB. If the disk's own index is 1 (limit 655),
// that class is not offered, so the loop picks index 0 (limit 705). If no class is offered, the
// class stays empty, and an out-of-range type index leaves the type empty.
DiskProperties offeredProperties(const TCDInfo& disk)
{
    DiskProperties p{disk.Producer, disk.DiscColor, {}, {}};
    const std::int64_t usedMegabytes = disk.DiskSize / 1048576;
    auto offered = [&](std::size_t i) { return kCapacityClasses[i].limitMegabytes > usedMegabytes; };
    const auto own = static_cast<std::size_t>(disk.MediaSizeIndex);
    if (disk.MediaSizeIndex >= 0 && own < kCapacityClasses.size() && offered(own))
        p.capacityClass = kCapacityClasses[own].name;
    for (std::size_t i = 0; i < kCapacityClasses.size() && p.capacityClass.empty(); ++i)
        if (offered(i))
            p.capacityClass = kCapacityClasses[i].name;
    if (disk.DiscTypeIndex >= 0 && static_cast<std::size_t>(disk.DiscTypeIndex) < kDiscTypes.size())
        p.discType = kDiscTypes[static_cast<std::size_t>(disk.DiscTypeIndex)];
    return p;
}

std::optional<std::string> readSmallDiscIcon(const std::filesystem::path& dataFolder, std::string_view diskId)
{
    std::string data;
    // An empty icon entry is treated as a missing one.
    if (!readNamedEntry(disksContainer(dataFolder), smallDiscIconEntryName(diskId), data) || data.empty())
        return std::nullopt;
    return data;
}

} // namespace verolith::store
