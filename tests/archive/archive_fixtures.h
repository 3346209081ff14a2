#pragma once
// Archives written byte by byte for the tests (stored members, correct checksums),
// and the free archivers of the system run on prepared folders.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace verolith::archivetest {

std::uint32_t crc32Of(std::string_view bytes);
// 2004-01-15 09:00:00 as an MS-DOS date (high word) and time (low word).
constexpr std::uint32_t kDosTime = (std::uint32_t((2004 - 1980) << 9 | 1 << 5 | 15) << 16) | (9 << 11);

struct ZipMember {
    std::string name; // raw bytes as stored
    std::string data;
    std::uint16_t flags = 0;
    std::uint32_t dosTime = kDosTime;
    bool descriptor = false; // sizes in a data descriptor, not in the local header
    bool zip64 = false;      // sizes in ZIP64 extra fields
    std::uint32_t externalAttributes = 0;
    std::uint16_t madeBy = 20; // host in the high byte: 0 DOS, 3 Unix
    bool deflate = false;
    std::int64_t claimedSize = -1; // an uncompressed size to declare instead of the true one
    std::string localExtra = {};   // further extra field records of the local header
};
// A ZIP archive; `stub` is put in front (offsets then count from the stub's start).
std::string buildZip(const std::vector<ZipMember>& members, const std::string& stub = {});

// The Info-ZIP Unicode Path extra field (0x7075) naming the member, with the CRC-32
// of the name field it belongs to.
std::string unicodePathExtra(std::string_view utf8Name, std::string_view nameField);

struct RarMember {
    std::string name; // OEM bytes, "\" between folders
    std::string data;
    std::uint32_t dosTime = kDosTime;
    std::uint8_t hostOS = 2;
    std::uint32_t attributes = 0x20;
    std::uint16_t flags = 0; // added to the long-block flag (0xE0 marks a folder)
};
// RAR 1.5-4.x block format; a comment-like block with data between the members when asked.
std::string buildRar4(const std::vector<RarMember>& members, bool blockBetween = false);

struct Rar5Member {
    std::string name; // UTF-8, "/" between folders
    std::string data;
    std::uint32_t unixTime = 1074157200; // 2004-01-15 09:00:00 UTC
    bool directory = false;
};
std::string buildRar5(const std::vector<Rar5Member>& members);

// The tool's full path, or empty when it is not installed.
std::string findTool(const std::string& name);
// Runs the tool in the folder; true when it exits with status 0.
bool runTool(const std::string& tool, const std::vector<std::string>& arguments, const std::filesystem::path& folder);

} // namespace verolith::archivetest
