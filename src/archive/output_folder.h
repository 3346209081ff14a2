#pragma once
// A destination folder for extracted members. Everything is created below it through
// descriptors, never following a link, so that no member name or planted link can
// make a write land outside it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace verolith::archive {

class OutputFolder {
public:
    // Creates the folder with its parents when missing (the caller chose it).
    [[nodiscard]] static std::optional<OutputFolder> open(const std::filesystem::path& folder);

    OutputFolder(OutputFolder&& other) noexcept;
    OutputFolder& operator=(OutputFolder&&) = delete;
    OutputFolder(const OutputFolder&) = delete;
    ~OutputFolder();

    // The folder below this one named by the components (file-system bytes), created
    // as needed. Nothing when a component is "", "." or "..", holds a "/", or is
    // anything but a real folder.
    std::optional<OutputFolder> subfolder(const std::vector<std::string>& components) const;

    enum class WriteResult { Written, CreateFailed, Discarded };
    // Writes the file through a temporary beside it, renamed over whatever has the
    // name (an old file or a link; never its target). The filler writes the data to
    // the descriptor and returns true to keep it; Discarded when it did not, or when
    // the written file could not be closed.
    [[nodiscard]] WriteResult writeFile(const std::string& name, const std::function<bool(int fd)>& fill) const;

    // A link named `name` pointing at `target`, made beside and renamed over whatever
    // has the name.
    [[nodiscard]] WriteResult writeLink(const std::string& name, const std::string& target) const;

    // Something (a file, folder or link) has the name in the folder.
    [[nodiscard]] bool holds(const std::string& name) const;

    // Removes a file of the folder (a link itself, never its target).
    void remove(const std::string& name) const;

    // The bytes that may still be written on the folder's file system.
    std::int64_t freeBytes() const;

    const std::filesystem::path& path() const { return path_; }

private:
    OutputFolder(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}

    int fd_ = -1;
    std::filesystem::path path_;
};

// A single file-system name a member may be written under: not empty, ".", ".."
// and without "/".
[[nodiscard]] bool isPlainName(const std::string& name);

} // namespace verolith::archive
