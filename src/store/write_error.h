#pragma once
// A write that failed: the system's error code and the file it was writing. Carried
// up from the engine so that the window and the command line can say why and where.

#include <filesystem>
#include <string>
#include <string_view>

namespace verolith::store {

struct WriteError {
    int code = 0; // errno; 0 when nothing failed
    std::filesystem::path path;

    explicit operator bool() const { return code != 0; }
};

// The error from errno and the path; EIO stands in when errno says nothing.
WriteError writeErrorFromErrno(const std::filesystem::path& path);

// Whether an errno says that writing cannot go on (no space, quota, read-only, I/O).
[[nodiscard]] bool isFatalWriteError(int code);

// UTF-8: "Не удалось записать файл <path>: <reason>"; `shownPath` replaces the path
// where the caller prints names in a form of its own.
std::string describeWriteError(const WriteError& error);
std::string describeWriteError(const WriteError& error, std::string_view shownPath);

} // namespace verolith::store
