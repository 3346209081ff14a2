/*
 * Copies items from the file system through TreeCopy, which walks each source with
 * descriptor-relative calls and hands every file and link to a CopyWriter. copyItems opens the
 * destination first, then measures all sources to set the progress total, then copies item by
 * item. A failure is noted and the walk goes on, while a cancel ends it at once. Each folder is
 * read whole and sorted by entriesOf before its entries are measured or copied.
 */
#include "posix/tree_copy.h"

#include "archive/output_folder.h"
#include "posix/copy_writer.h"
#include "posix/full_io.h"
#include "posix/unique_fd.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace verolith::posix {
namespace {

// The names of a folder's entries, sorted so that copies run in a stable order.
std::vector<std::string> entriesOf(int folderFd)
{
    std::vector<std::string> names;
    // The descriptor is duplicated because closedir closes the one it was opened on, and the
    // caller's folder descriptor must stay open; when fdopendir fails, the duplicate is closed
    // here.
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
    // Byte-wise order of the names, so the same folder is always copied in the same sequence.
    std::sort(names.begin(), names.end());
    return names;
}

class TreeCopy {
public:
    TreeCopy(const CopyHooks& hooks, CopyResult& result) : writer_(hooks, result) {}

    // Sums the sizes of regular files below name without following links. A link, a special file,
    // or anything that cannot be stat'ed or opened adds 0.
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

    void setTotal(std::int64_t total) { writer_.setTotal(total); }
    CopyWriter& writer() { return writer_; }

    // False once the copy is to stop (cancelled).
    bool copy(int parentFd, const std::string& name, const std::filesystem::path& shown,
              const archive::OutputFolder& out, const std::string& outName)
    {
        // Checked before every entry, so a cancel takes effect between files as well as within
        // one.
        if (writer_.stopped())
            return false;
        // AT_SYMLINK_NOFOLLOW stats a link itself, so the dispatch below sees it as a link and
        // never as its target.
        struct stat st {};
        if (::fstatat(parentFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return writer_.fail(shown, errno);
        if (S_ISDIR(st.st_mode))
            return copyFolder(parentFd, name, shown, out, outName);
        if (S_ISLNK(st.st_mode))
            return copyLink(parentFd, name, shown, out, outName);
        if (S_ISREG(st.st_mode))
            return copyFile(parentFd, name, shown, st, out, outName);
        return true; // FIFOs, sockets and devices are never opened
    }

private:
    bool copyFolder(int parentFd, const std::string& name, const std::filesystem::path& shown,
                    const archive::OutputFolder& out, const std::string& outName)
    {
        // O_NOFOLLOW makes the open fail if the name was replaced by a link since the fstatat, so
        // the walk never enters a folder through one.
        UniqueFd folder(::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!folder.isOpen())
            return writer_.fail(shown, errno);
        errno = 0;
        auto target = out.subfolder({outName});
        if (!target)
            return writer_.fail(shown, errno ? errno : ENOTDIR);
        // Entries keep their own names in the copy; only a top item takes its name from its
        // target. A false return, a cancel, unwinds the whole recursion.
        for (const std::string& entry : entriesOf(folder.get()))
            if (!copy(folder.get(), entry, shown / entry, *target, entry))
                return false;
        return true;
    }

    bool copyLink(int parentFd, const std::string& name, const std::filesystem::path& shown,
                  const archive::OutputFolder& out, const std::string& outName)
    {
        std::string target(4096, '\0');
        // readlinkat writes no terminating zero, so the string is cut to the returned length.
        const ssize_t length = ::readlinkat(parentFd, name.c_str(), target.data(), target.size());
        if (length < 0)
            return writer_.fail(shown, errno);
        target.resize(static_cast<std::size_t>(length));
        return writer_.copyLink(out, outName, shown, target);
    }

    bool copyFile(int parentFd, const std::string& name, const std::filesystem::path& shown, const struct stat& st,
                  const archive::OutputFolder& out, const std::string& outName)
    {
        UniqueFd in;
        // in lives in this frame and the read lambda holds it by reference; this works because
        // CopyWriter::copyFile opens and reads to the end before returning. O_NOFOLLOW and
        // O_NONBLOCK keep a name swapped since the fstatat from being followed or from blocking
        // the open.
        return writer_.copyFile(out, outName, shown, st.st_size, [&](CopySourceFile& file) {
            in = UniqueFd(::openat(parentFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
            if (!in.isOpen())
                return errno;
            file.read = [&in](void* buffer, std::size_t count) { return readFully(in.get(), buffer, count); };
            // Mode and times come from the fstatat taken before the open, as does the size given
            // for progress.
            file.mode = st.st_mode;
            file.accessed = st.st_atim;
            file.modified = st.st_mtim;
            return 0;
        });
    }

    CopyWriter writer_;
};

} // namespace

CopyResult copyItems(const std::vector<CopyItem>& items, const std::filesystem::path& destination,
                     const CopyHooks& hooks)
{
    CopyResult result;
    TreeCopy copy(hooks, result);
    auto root = archive::OutputFolder::open(destination);
    if (!root) {
        // errno as the failed open left it, or EIO; nothing is then measured or copied.
        result.failures.push_back({destination, errno ? errno : EIO});
        return result;
    }
    std::int64_t total = 0;
    // Sources are taken relative to the working directory through AT_FDCWD. Items with an empty
    // target are measured too, though they are skipped below.
    for (const CopyItem& item : items)
        total += copy.measure(AT_FDCWD, item.source.native());
    copy.setTotal(total);
    for (const CopyItem& item : items) {
        if (item.target.empty())
            continue;
        // A folder that cannot be made is already recorded by folderFor and its item is skipped;
        // only a false from copy, a cancel, ends the loop.
        auto out = copy.writer().folderFor(*root, item);
        if (out && !copy.copy(AT_FDCWD, item.source.native(), item.source, *out, item.target.back()))
            break;
    }
    return result;
}

} // namespace verolith::posix
