#include "posix/tree_copy.h"

#include "archive/output_folder.h"
#include "posix/full_io.h"
#include "posix/unique_fd.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

namespace verolith::posix {
namespace {

constexpr std::size_t kChunk = 1 << 20;

// The names of a folder's entries, sorted so that copies run in a stable order.
std::vector<std::string> entriesOf(int folderFd)
{
    std::vector<std::string> names;
    int fd = ::dup(folderFd);
    DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        if (fd >= 0)
            ::close(fd);
        return names;
    }
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(std::move(name));
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

class TreeCopy {
public:
    TreeCopy(const CopyHooks& hooks, CopyResult& result) : hooks_(hooks), result_(result) {}

    std::int64_t measure(int parentFd, const std::string& name)
    {
        struct stat st {};
        if (::fstatat(parentFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return 0;
        if (S_ISREG(st.st_mode))
            return st.st_size;
        if (!S_ISDIR(st.st_mode))
            return 0;
        UniqueFd folder(::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        std::int64_t total = 0;
        if (folder.isOpen())
            for (const std::string& entry : entriesOf(folder.get()))
                total += measure(folder.get(), entry);
        return total;
    }

    void setTotal(std::int64_t total) { progress_.totalBytes = total; }

    // False once the copy is to stop (cancelled).
    bool copy(int parentFd, const std::string& name, const std::filesystem::path& shown,
              const archive::OutputFolder& out, const std::string& outName)
    {
        if (stopped())
            return false;
        struct stat st {};
        if (::fstatat(parentFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return fail(shown, errno);
        if (S_ISDIR(st.st_mode))
            return copyFolder(parentFd, name, shown, out, outName);
        if (S_ISLNK(st.st_mode))
            return copyLink(parentFd, name, shown, out, outName);
        if (S_ISREG(st.st_mode))
            return copyFile(parentFd, name, shown, st, out, outName);
        return true; // FIFOs, sockets and devices are never opened
    }

private:
    bool stopped()
    {
        if (!result_.cancelled && hooks_.cancelled && hooks_.cancelled())
            result_.cancelled = true;
        return result_.cancelled;
    }

    bool fail(const std::filesystem::path& file, int error)
    {
        result_.failures.push_back({file, error ? error : EIO});
        return true;
    }

    // True when the name may be written: free, or the user agreed to replace it.
    std::optional<bool> mayWrite(const archive::OutputFolder& out, const std::string& outName)
    {
        if (!out.holds(outName) || overwriteAll_)
            return true;
        const OverwriteAnswer answer = hooks_.overwrite ? hooks_.overwrite(out.path() / outName) : OverwriteAnswer::No;
        switch (answer) {
        case OverwriteAnswer::YesToAll: overwriteAll_ = true; return true;
        case OverwriteAnswer::Yes: return true;
        case OverwriteAnswer::No: return false;
        case OverwriteAnswer::Cancel: break;
        }
        result_.cancelled = true;
        return std::nullopt;
    }

    bool copyFolder(int parentFd, const std::string& name, const std::filesystem::path& shown,
                    const archive::OutputFolder& out, const std::string& outName)
    {
        UniqueFd folder(::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!folder.isOpen())
            return fail(shown, errno);
        errno = 0;
        auto target = out.subfolder({outName});
        if (!target)
            return fail(shown, errno ? errno : ENOTDIR);
        for (const std::string& entry : entriesOf(folder.get()))
            if (!copy(folder.get(), entry, shown / entry, *target, entry))
                return false;
        return true;
    }

    bool copyLink(int parentFd, const std::string& name, const std::filesystem::path& shown,
                  const archive::OutputFolder& out, const std::string& outName)
    {
        std::string target(4096, '\0');
        const ssize_t length = ::readlinkat(parentFd, name.c_str(), target.data(), target.size());
        if (length < 0)
            return fail(shown, errno);
        target.resize(static_cast<std::size_t>(length));
        const auto may = mayWrite(out, outName);
        if (!may)
            return false;
        if (!*may)
            return true;
        errno = 0;
        if (out.writeLink(outName, target) != archive::OutputFolder::WriteResult::Written)
            return fail(shown, errno);
        ++result_.files;
        return true;
    }

    bool copyFile(int parentFd, const std::string& name, const std::filesystem::path& shown, const struct stat& st,
                  const archive::OutputFolder& out, const std::string& outName)
    {
        progress_.file = shown;
        if (hooks_.progress)
            hooks_.progress(progress_);
        const auto may = mayWrite(out, outName);
        if (!may)
            return false;
        if (!*may) {
            progress_.doneBytes += st.st_size;
            return true;
        }
        UniqueFd in(::openat(parentFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!in.isOpen())
            return fail(shown, errno);
        int error = 0;
        std::string buffer(kChunk, '\0');
        const auto written = out.writeFile(outName, [&](int fd) {
            for (;;) {
                if (stopped())
                    return false;
                const IoResult read = readFully(in.get(), buffer.data(), buffer.size());
                if (!read.ok() || !writeFully(fd, buffer.data(), read.bytes).ok()) {
                    error = errno;
                    return false;
                }
                progress_.doneBytes += static_cast<std::int64_t>(read.bytes);
                if (hooks_.progress)
                    hooks_.progress(progress_);
                if (read.bytes < buffer.size())
                    break;
            }
            ::fchmod(fd, st.st_mode & 0777);
            const timespec times[2] = {st.st_atim, st.st_mtim};
            ::futimens(fd, times);
            return true;
        });
        if (written == archive::OutputFolder::WriteResult::Written) {
            ++result_.files;
            return true;
        }
        if (result_.cancelled)
            return false;
        return fail(shown, error ? error : errno);
    }

    const CopyHooks& hooks_;
    CopyResult& result_;
    CopyProgress progress_;
    bool overwriteAll_ = false;
};

} // namespace

CopyResult copyItems(const std::vector<CopyItem>& items, const std::filesystem::path& destination,
                     const CopyHooks& hooks)
{
    CopyResult result;
    TreeCopy copy(hooks, result);
    auto root = archive::OutputFolder::open(destination);
    if (!root) {
        result.failures.push_back({destination, errno ? errno : EIO});
        return result;
    }
    std::int64_t total = 0;
    for (const CopyItem& item : items)
        total += copy.measure(AT_FDCWD, item.source.native());
    copy.setTotal(total);
    for (const CopyItem& item : items) {
        if (item.target.empty())
            continue;
        errno = 0;
        const std::vector<std::string> folders(item.target.begin(), item.target.end() - 1);
        auto out = root->subfolder(folders);
        if (!out) {
            result.failures.push_back({item.source, errno ? errno : ENOTDIR});
            continue;
        }
        if (!copy.copy(AT_FDCWD, item.source.native(), item.source, *out, item.target.back()))
            break;
    }
    return result;
}

} // namespace verolith::posix
