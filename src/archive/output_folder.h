#pragma once
// A destination folder for extracted members. Everything is created below it through
// descriptors, never following a link, so that no member name or planted link can
// make a write land outside it.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace verolith::archive {

class OutputFolder {
public:
    // Creates the folder with its parents when missing (the caller chose it).
    static std::optional<OutputFolder> open(const std::filesystem::path& folder);

    OutputFolder(OutputFolder&& other) noexcept;
    OutputFolder& operator=(OutputFolder&&) = delete;
    OutputFolder(const OutputFolder&) = delete;
    ~OutputFolder();

    // The folder below this one named by the components (file-system bytes), created
    // as needed. Nothing when a component is "", "." or "..", holds a "/", or is
    // anything but a real folder.
    std::optional<OutputFolder> subfolder(const std::vector<std::string>& components) const;

    enum class WriteResult { Written, CreateFailed, WriteFailed, SourceFailed };
    // Writes the file through a temporary beside it, renamed over whatever has the
    // name (an old file or a link; never its target). The filler writes the data to
    // the descriptor and returns false when its source failed; it sets writeFailed
    // when writing failed.
    WriteResult writeFile(const std::string& name, const std::function<bool(int fd, bool& writeFailed)>& fill) const;

    const std::filesystem::path& path() const { return path_; }

private:
    OutputFolder(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}

    int fd_ = -1;
    std::filesystem::path path_;
};

// A single file-system name a member may be written under: not empty, ".", ".."
// and without "/".
bool isPlainName(const std::string& name);

} // namespace verolith::archive
