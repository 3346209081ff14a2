#pragma once
// The catalogue as the command line reads it: the program folder, its data folder and
// the disk list, opened without changing anything on disk.

#include "platform/program_layout.h"
#include "store/disk_list.h"

#include <filesystem>
#include <optional>
#include <string>

namespace verolith::cli {

struct CatalogueAccess {
    // "Verolith.ini", "verolith.log" and the data folder: the same folder the desktop
    // program uses. Empty when an installed program finds no home folder of the user.
    std::filesystem::path programFolder;
    std::filesystem::path dataFolder;
    platform::HomeKind homeKind = platform::HomeKind::OwnFolder;
};

// The catalogue named by --home, or else the one the program's layout gives.
CatalogueAccess catalogueAt(const std::optional<std::filesystem::path>& home);

// The disk list with its groups sorted and its disks in disk-list order, read without
// the writers' lock. Disks whose scan never finished are left out but not deleted.
// Nothing, with a message, when it cannot be read.
std::optional<store::DiskList> readDiskList(const CatalogueAccess& catalogue, std::string& error);

// The folder of a catalogued disk; nothing, with the reason printed on standard error,
// when the catalogue cannot be read or holds no such disk.
std::optional<std::filesystem::path> requireDiskFolder(const CatalogueAccess& catalogue, const std::string& diskId);

// A stored catalogue text in the printed form (text/printed_name.h).
std::string printable(std::string_view stored);
// An argument as typed, for an error message: decoded and printed again, so that it
// cannot reach the terminal as control characters.
std::string printableArgument(std::string_view typed);
// An argument as stored catalogue text: the printed form (or plain UTF-8) decoded.
std::string storedArgument(std::string_view typed);

} // namespace verolith::cli
