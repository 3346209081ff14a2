#pragma once
// A libarchive reader fed from a ReadOnlyFile: an archive on disk, or one inside a
// disc image read from the image's ranges. Seeking is offered, so 7-Zip and ISO
// archives read their directories without passing over the data.

#include "posix/read_only_file.h"

#include <archive.h>

#include <filesystem>
#include <memory>

namespace verolith::archive {

enum class LibarchiveFormats {
    Rar,   // RAR 4 and 5
    Extra, // 7-Zip, tar with any compression, ISO 9660
};

class LibarchiveInput {
public:
    // A reader of the formats opened on the file; nothing when the file cannot be
    // opened or is not an archive of these formats.
    [[nodiscard]] static std::unique_ptr<LibarchiveInput>
    open(const std::filesystem::path& file, LibarchiveFormats formats, const posix::FileOpener& opener = {});
    ~LibarchiveInput();
    LibarchiveInput(const LibarchiveInput&) = delete;
    LibarchiveInput& operator=(const LibarchiveInput&) = delete;

    struct archive* handle() const { return handle_; }

private:
    explicit LibarchiveInput(posix::ReadOnlyFile file);
    static la_ssize_t readCallback(struct archive*, void* self, const void** buffer);
    static la_int64_t skipCallback(struct archive*, void* self, la_int64_t request);
    static la_int64_t seekCallback(struct archive*, void* self, la_int64_t offset, int whence);

    posix::ReadOnlyFile file_;
    std::int64_t position_ = 0;
    std::unique_ptr<char[]> buffer_;
    struct archive* handle_ = nullptr;
};

} // namespace verolith::archive
