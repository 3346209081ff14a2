#pragma once
// The disk information entries of "disks.fld": the user's description and notes of a
// disk, the information file with the medium's four properties, and a disc's icons.

#include "store/disk_list.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace verolith::store {

inline constexpr char kDisksContainerName[] = "disks.fld";

// Entry names: "CD" + disk id + suffix.
std::string descriptionEntryName(std::string_view diskId);   // "CD<id>D.Txt"
std::string notesEntryName(std::string_view diskId);         // "CD<id>N.Txt"
std::string infoEntryName(std::string_view diskId);          // "CD<id>I.txt"
std::string discIconEntryName(std::string_view diskId);      // "CD<id>.ico", 32 x 32
std::string smallDiscIconEntryName(std::string_view diskId); // "CD<id>B.ico", 16 x 16

// The capacity classes and disc types the properties dialog offers (stored text).
struct CapacityClass {
    const char* name;
    const char* olderName;       // also accepted when reading; nullptr when none
    std::int64_t limitMegabytes; // offered while the disk's used size is below it
};
extern const std::array<CapacityClass, 7> kCapacityClasses;
extern const std::array<const char*, 9> kDiscTypes;

// The four properties as the properties dialog's boxes hold them.
struct DiskProperties {
    std::string producer;
    std::string colour;
    std::string capacityClass;
    std::string discType;
};

// Reads the information file into the record (maker, colour, capacity class index,
// disc type index); a missing entry leaves the record as it was. Returns the disk
// description, or nothing when the disk has none (the memo is then emptied).
[[nodiscard]] std::optional<std::string> loadCDInfo(const std::filesystem::path& dataFolder, TCDInfo& disk);

// Applies the lines of an information file to the record.
void applyInfoFile(std::string_view bytes, TCDInfo& disk);
// The information file's four lines, each ended by CR LF.
std::string formatInfoFile(const DiskProperties& properties);

// Replaces the information file with the four lines; with no properties (the dialog
// was not the active window) the entry is replaced by an empty one.
[[nodiscard]] bool saveCDInfo(const std::filesystem::path& dataFolder, std::string_view diskId,
                              const std::optional<DiskProperties>& properties);

// Description and notes: the memo's text as stored (Windows-1251, lines ended by
// CR LF). A missing entry reads as empty; saving replaces every entry of the name.
std::string readDiskDescription(const std::filesystem::path& dataFolder, std::string_view diskId);
std::string readDiskNotes(const std::filesystem::path& dataFolder, std::string_view diskId);
[[nodiscard]] bool saveDiskDescription(const std::filesystem::path& dataFolder, std::string_view diskId,
                                       std::string_view text);
[[nodiscard]] bool saveDiskNotes(const std::filesystem::path& dataFolder, std::string_view diskId,
                                 std::string_view text);

// The four properties as the properties dialog opens them for a disk: its maker and
// colour, its capacity class when that is offered for its used size (the first class
// offered otherwise), its disc type.
DiskProperties offeredProperties(const TCDInfo& disk);
// The 16 x 16 disc icon stream; nothing when missing or empty.
[[nodiscard]] std::optional<std::string> readSmallDiscIcon(const std::filesystem::path& dataFolder,
                                                           std::string_view diskId);

} // namespace verolith::store
