/*
 * Opens folders relative to their parent's descriptor, lists each one from the start with one stat
 * per entry, and closes them; failures come back as errno values, not exceptions.
 */
#include "scan/folder_source.h"

#include "posix/retry_interrupted.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace verolith::scan {

int PosixFolderSource::openFolder(int parentFd, const std::string& name, bool isRoot)
{
    // The root is what the user chose, link or not; below it links are never followed,
    // so a link to a parent cannot make the walk loop.
    int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (isRoot ? 0 : O_NOFOLLOW);
    int fd = ::openat(parentFd, name.c_str(), flags);
    // A failure comes back as the negated errno, so any negative result is an error and any other
    // is the descriptor.
    return fd >= 0 ? fd : -errno;
}

int PosixFolderSource::readFolder(int fd, std::vector<FolderEntry>& entries, std::int64_t& vanished)
{
    // Clearing and rewinding first lets a caller repeat a failed read and get the whole folder
    // again, not just what follows the entries already read.
    entries.clear();
    if (::lseek(fd, 0, SEEK_SET) < 0)
        return errno;
    alignas(8) char buffer[64 * 1024];
    for (;;) {
        ssize_t n = posix::retryInterrupted([&] { return ::getdents64(fd, buffer, sizeof buffer); });
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        for (ssize_t pos = 0; pos < n;) {
            auto* d = reinterpret_cast<dirent64*>(buffer + pos);
            pos += d->d_reclen;
            const char* name = d->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            struct stat st {};
            // Links are not followed, so a link is described by itself and becomes
            // EntryKind::Other; an entry deleted between the listing and the stat is counted in
            // vanished and left out.
            if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
                ++vanished;
                continue;
            }
            FolderEntry& e = entries.emplace_back();
            e.name.assign(name, std::strlen(name));
            e.isFolder = S_ISDIR(st.st_mode);
            e.kind = S_ISREG(st.st_mode) || e.isFolder ? EntryKind::Regular : EntryKind::Other;
            e.size = st.st_size;
            e.modified = st.st_mtime;
        }
    }
}

void PosixFolderSource::closeFolder(int fd) { ::close(fd); }

} // namespace verolith::scan
