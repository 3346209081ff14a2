#pragma once
// The resource directory of a Windows PE image (32- or 64-bit), read without the
// Windows loader: the version data and icons of the programs on a catalogued disc.
// Every offset comes from a possibly hostile file, so each one is checked against what
// was really read; the directory is walked only three levels deep (type, name,
// language), so a directory that points back at itself cannot loop.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace verolith::posix {
class ReadOnlyFile;
}

namespace verolith::extract {

// Where the image's bytes come from. Programs on a disc can be hundreds of megabytes
// of which only the headers and a few resources are needed, so a file is read in
// pieces instead of whole.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Exactly `count` bytes from `offset`, or nothing.
    [[nodiscard]] virtual std::optional<std::string> read(std::uint64_t offset, std::size_t count) const = 0;
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
    [[nodiscard]] std::optional<std::string> read(std::uint64_t offset, std::size_t count) const override;

private:
    std::string_view bytes_;
};

class FileSource final : public ByteSource {
public:
    explicit FileSource(const posix::ReadOnlyFile& file) : file_(file) {}
    [[nodiscard]] std::optional<std::string> read(std::uint64_t offset, std::size_t count) const override;

private:
    const posix::ReadOnlyFile& file_;
};

inline constexpr std::uint16_t kRtIcon = 3;
inline constexpr std::uint16_t kRtGroupIcon = 14;
inline constexpr std::uint16_t kRtVersion = 16;

// One resource of a type: its numeric id (nothing for a named resource) and where its
// language directory lies.
struct ResourceRef {
    std::optional<std::uint16_t> id;
    std::uint32_t languageDirectory = 0;
};

class PeResources {
public:
    // Nothing when the source is no PE image (an NE or DOS program, say) or has no
    // resource directory.
    [[nodiscard]] static std::optional<PeResources> open(const ByteSource& source);

    // The resources of a type in directory order: named ones first, then ids rising,
    // the order in which Windows enumerates them.
    std::vector<ResourceRef> resources(std::uint16_t type) const;
    [[nodiscard]] std::optional<ResourceRef> find(std::uint16_t type, std::uint16_t id) const;

    // The data of a resource in the language the loader of a Russian Windows picks:
    // neutral, Russian, the default languages, US English, else the first one.
    // Nothing when it lies outside the image or is larger than `maxSize`.
    [[nodiscard]] std::optional<std::string> load(const ResourceRef& resource, std::uint32_t maxSize) const;

private:
    struct Section {
        std::uint32_t virtualAddress;
        std::uint32_t virtualSize;
        std::uint32_t rawOffset;
        std::uint32_t rawSize;
    };
    struct DirectoryEntry {
        std::uint32_t name;
        std::uint32_t target;
    };

    PeResources(const ByteSource& source, std::vector<Section> sections, std::uint32_t rootRva, std::uint32_t rootSize);
    [[nodiscard]] std::optional<std::uint64_t> fileOffset(std::uint64_t rva, std::uint32_t size) const;
    std::vector<DirectoryEntry> directory(std::uint32_t offset) const;
    [[nodiscard]] std::optional<std::string> readData(std::uint32_t dataEntryOffset, std::uint32_t maxSize) const;

    const ByteSource* source_;
    std::vector<Section> sections_;
    std::uint32_t rootRva_;
    std::uint32_t rootSize_;
};

} // namespace verolith::extract
