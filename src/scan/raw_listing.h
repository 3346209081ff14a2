#pragma once
// "files1.lst": the listing as the walk writes it, folder lines still without their
// sizes. Written sequentially through a buffer; its presence marks an unfinished scan.

#include "posix/unique_fd.h"
#include "store/write_error.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace verolith::scan {

class RawListing {
public:
    // Creates (empties) the file; check ok() afterwards.
    explicit RawListing(const std::filesystem::path& path);
    ~RawListing();
    RawListing(const RawListing&) = delete;
    RawListing& operator=(const RawListing&) = delete;

    // level "\" name "*" date-time
    void appendFolder(int level, std::string_view name, double date);
    // name "*" size "*" date-time
    void appendFile(std::string_view name, std::int64_t size, double date);
    // Writes what is buffered and closes the file.
    void close();
    // False once the file could not be created or a write failed; error() says why.
    [[nodiscard]] bool ok() const { return ok_; }
    const store::WriteError& error() const { return error_; }

private:
    void flush();
    void fail();
    void appendNumber(std::int64_t value);
    void appendDate(double date);

    std::filesystem::path path_;
    posix::UniqueFd fd_;
    bool ok_ = true;
    store::WriteError error_;
    std::string buffer_;
    struct CachedDate {
        double date = 0.0;
        std::string text; // empty: nothing cached
    };
    std::array<CachedDate, 64> dates_;
};

// Turns "files1.lst" of the disk folder into "Files.Lst": every folder line gets "*"
// and the size of its index in `folderSizes` (1 for the first folder line; 0 for an
// index never recorded), other lines are copied unchanged. "files1.lst" is deleted once
// "Files.Lst" is complete. False, with "files1.lst" kept, when anything failed.
[[nodiscard]] bool finishListing(const std::filesystem::path& diskFolder, const std::vector<std::int64_t>& folderSizes);

} // namespace verolith::scan
