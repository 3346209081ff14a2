#pragma once
// Disc and floppy images made at test time by the system's free tools (xorriso,
// mkudffs, mkfs.fat), and the serial Windows gives them, worked out here from the
// image bytes on a path of its own. A test whose tool is missing skips.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace verolith::testsupport {

// The tool's path, also looked for in the administrator folders; empty when missing.
std::string findSystemTool(const std::string& name);
bool runSystemTool(const std::string& tool, const std::vector<std::string>& arguments);

// An ISO 9660 image of the folder, with or without Joliet.
bool makeIsoImage(const std::filesystem::path& tree, const std::filesystem::path& image, const std::string& volumeId,
                  bool joliet);
// An empty UDF image with 2048-byte sectors.
bool makeUdfImage(const std::filesystem::path& image, const std::string& label);
// A FAT image of `kilobytes` with the given serial (8 hex digits) and label (none when empty).
bool makeFatImage(const std::filesystem::path& image, const std::string& serial, const std::string& label, int fatBits,
                  int kilobytes);

// The 2048-byte sectors of the image whose bytes pass the test.
std::vector<std::int64_t> sectorsWhere(const std::string& image, bool (*test)(const std::string& sector));

// The lane sums of the 2048 bytes at the offset: each lane's bytes added as whole
// numbers and only then taken modulo 256, arranged high to low as the lanes named.
std::uint32_t laneSums(const std::string& image, std::int64_t offset, const int (&laneOrder)[4]);

} // namespace verolith::testsupport

namespace verolith::testsupport {

// The serial Windows (NT) gives an ISO 9660 image: the lane sums of its first Joliet
// descriptor, else of its primary one, found by scanning the image's sectors.
std::uint32_t expectedIsoSerial(const std::string& image);

} // namespace verolith::testsupport
