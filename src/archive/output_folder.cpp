/*
 * Keeps an open descriptor of a destination folder and does every create, rename, lookup and
 * removal relative to it, so each name is resolved inside that folder rather than through a path
 * string. open makes the root, and subfolder walks down one component at a time, taking a fresh
 * descriptor for each level. writeFile and writeLink build each entry under a temporary name and
 * then rename it into place. Each OutputFolder owns its descriptor alone; a move hands it over and
 * leaves -1 behind, so only one object closes it.
 */
#include "archive/output_folder.h"

#include <atomic>
#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace verolith::archive {
namespace {

// Numbers the temporary names together with the process id, so two writes in one process, on any
// thread, never pick the same temporary.
std::atomic<unsigned> partialCounter{0};

int openFolderAt(int parent, const std::string& name)
{
    // O_NOFOLLOW with O_DIRECTORY makes the open fail when the name is a link or not a folder, so
    // a planted link cannot redirect the walk.
    return ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

} // namespace

bool isPlainName(const std::string& name)
{
    // The NUL test matters because the name is later passed through c_str(), which would cut it at
    // the first zero byte.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos
           && name.find('\0') == std::string::npos;
}

std::optional<OutputFolder> OutputFolder::open(const std::filesystem::path& folder)
{
    std::error_code error;
    // The error is ignored; whether the folder is usable is decided by the open below.
    std::filesystem::create_directories(folder, error);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    return OutputFolder(fd, folder);
}

OutputFolder::OutputFolder(OutputFolder&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_))
{
    // Leaves the moved-from object without a descriptor, so its destructor closes nothing.
    other.fd_ = -1;
}

OutputFolder::~OutputFolder()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::optional<OutputFolder> OutputFolder::subfolder(const std::vector<std::string>& components) const
{
    // Works on a duplicate so the loop can close each intermediate descriptor while this folder's
    // own stays open.
    int current = ::dup(fd_);
    std::filesystem::path path = path_;
    for (const std::string& name : components) {
        if (current < 0 || !isPlainName(name)) {
            if (current >= 0)
                ::close(current);
            return std::nullopt;
        }
        ::mkdirat(current, name.c_str(), 0777);
        int next = openFolderAt(current, name);
        ::close(current);
        current = next;
        path /= name;
    }
    if (current < 0)
        return std::nullopt;
    return OutputFolder(current, path);
}

OutputFolder::WriteResult OutputFolder::writeFile(const std::string& name, const std::function<bool(int)>& fill) const
{
    if (!isPlainName(name))
        return WriteResult::CreateFailed;
    const std::string partial =
        ".verolith-partial-" + std::to_string(::getpid()) + "-" + std::to_string(partialCounter++);
    // O_EXCL makes creation fail if the temporary name already exists, instead of writing into it.
    int fd = ::openat(fd_, partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return WriteResult::CreateFailed;
    const bool filled = fill(fd);
    // The descriptor is closed before the result is judged; a failed close counts as lost data.
    if (::close(fd) != 0 || !filled) {
        ::unlinkat(fd_, partial.c_str(), 0);
        return WriteResult::Discarded;
    }
    if (::renameat(fd_, partial.c_str(), fd_, name.c_str()) != 0) {
        // Saves errno across unlinkat so the caller sees the rename's error, not the cleanup's.
        const int error = errno;
        ::unlinkat(fd_, partial.c_str(), 0);
        errno = error;
        return WriteResult::CreateFailed;
    }
    return WriteResult::Written;
}

OutputFolder::WriteResult OutputFolder::writeLink(const std::string& name, const std::string& target) const
{
    if (!isPlainName(name))
        return WriteResult::CreateFailed;
    const std::string partial =
        ".verolith-partial-" + std::to_string(::getpid()) + "-" + std::to_string(partialCounter++);
    if (::symlinkat(target.c_str(), fd_, partial.c_str()) != 0)
        return WriteResult::CreateFailed;
    if (::renameat(fd_, partial.c_str(), fd_, name.c_str()) != 0) {
        const int error = errno;
        ::unlinkat(fd_, partial.c_str(), 0);
        errno = error;
        return WriteResult::CreateFailed;
    }
    return WriteResult::Written;
}

bool OutputFolder::holds(const std::string& name) const
{
    struct stat st {};
    // AT_SYMLINK_NOFOLLOW makes a link count even when its target is missing.
    return isPlainName(name) && ::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

void OutputFolder::remove(const std::string& name) const
{
    if (isPlainName(name))
        ::unlinkat(fd_, name.c_str(), 0);
}

std::int64_t OutputFolder::freeBytes() const
{
    struct statvfs fs {};
    if (::fstatvfs(fd_, &fs) != 0)
        return 0;
    // Blocks available to unprivileged users times the fragment size; for example, 1000 blocks of
    // 4096 bytes give 4096000. A failed query gives 0.
    return static_cast<std::int64_t>(fs.f_bavail) * static_cast<std::int64_t>(fs.f_frsize);
}

} // namespace verolith::archive
