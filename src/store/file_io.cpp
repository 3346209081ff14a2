/*
 * Provides POSIX file helpers for the catalogue's storage: whole-file reads, rewrites through a
 * temporary file and a rename, flushes of files and folders, and recursive deletion.
 * writeFileAtomically calls syncFolder after its rename so that the new name itself reaches the
 * disk.
 */
#include "store/file_io.h"

#include "posix/full_io.h"
#include "posix/unique_fd.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace verolith::store {
namespace fs = std::filesystem;

std::optional<std::string> readWholeFile(const fs::path& path)
{
    posix::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.isOpen())
        return std::nullopt;
    std::string data;
    struct stat st {};
    // The size only sets the reserve. The loop reads until a short read, so a file that grows, or
    // one that is not regular, is still read in full.
    if (::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        data.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        posix::IoResult got = posix::readFully(fd.get(), buf, sizeof buf);
        if (!got.ok())
            return std::nullopt;
        data.append(buf, got.bytes);
        // An empty file gives an empty string, not nothing. A file whose size is an exact multiple
        // of the buffer needs one more read that returns zero bytes.
        if (got.bytes < sizeof buf)
            return data; // the end of the file
    }
}

bool syncFolder(const fs::path& folder)
{
    // An empty folder means the current directory, which is what parent_path gives for a bare file
    // name.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool syncFolderFiles(const fs::path& folder)
{
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code typeEc;
        // Entries whose type cannot be read are skipped like non-regular ones, and the first
        // failed flush stops the walk.
        if (!it->is_regular_file(typeEc))
            continue;
        int fd = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        bool ok = ::fsync(fd) == 0;
        ::close(fd);
        if (!ok)
            return false;
    }
    return !ec && syncFolder(folder);
}

bool writeFileAtomically(const fs::path& path, std::string_view data)
{
    fs::path temp = path;
    temp += kAtomicWriteSuffix;
    // O_TRUNC lets a temporary file left behind by an earlier kill be overwritten.
    posix::UniqueFd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd.isOpen())
        return false;
    // The layer's calls leave errno as the failing call set it, for the report below.
    bool ok = posix::writeFully(fd.get(), data).ok() && ::fsync(fd.get()) == 0;
    ok = fd.close() && ok;
    if (ok)
        ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        // errno is saved before unlink, which could overwrite it.
        int error = errno; // the caller reports why
        ::unlink(temp.c_str());
        errno = error;
        return false;
    }
    // The file is already in place at this point, so a failed folder flush does not turn the
    // result into false.
    syncFolder(path.parent_path());
    return true;
}

bool removeTree(const fs::path& path)
{
    std::error_code ec;
    // symlink_status makes a link be removed itself, never the tree it points to.
    auto status = fs::symlink_status(path, ec);
    if (ec || !fs::exists(status))
        return !fs::exists(status);
    if (fs::is_directory(status)) {
        // Write permission on the folder itself is what lets its entries go.
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        for (auto it = fs::directory_iterator(path, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
            removeTree(it->path());
    }
    fs::remove(path, ec);
    return !fs::exists(fs::symlink_status(path, ec));
}

} // namespace verolith::store
