/*
 * Takes the write lock as an exclusive, non-blocking flock on a descriptor of the data folder
 * itself. The lock lasts as long as a CatalogueLock owns that descriptor. When the lock is
 * refused, /proc/locks is searched for the holding process so the message can name it.
 */
#include "store/catalogue_lock.h"

#include "posix/retry_interrupted.h"
#include "store/disk_commit.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace verolith::store {
namespace {

std::string firstLineOf(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// flock() does not say who holds a lock; /proc/locks does, by device and inode.
std::string lockHolderOf(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return {};
    char device[64];
    // /proc/locks names a file by hex major, hex minor and decimal inode, e.g. "08:01:5678", so
    // the key is built the same way and compared as a string.
    std::snprintf(device, sizeof device, "%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, type, mode, access, pid, where;
        fields >> number >> type;
        if (type == "->") // a waiter, not the holder
            continue;
        fields >> mode >> access >> pid >> where;
        // Only flock entries on this folder count, and entries of this process are passed over so
        // the lookup never names its own caller.
        if (type != "FLOCK" || where != device || pid == std::to_string(::getpid()))
            continue;
        std::string name = firstLineOf("/proc/" + pid + "/comm");
        // Gives "name, pid 1234", or "pid 1234" when comm cannot be read.
        return (name.empty() ? std::string("pid ") : name + ", pid ") + pid;
    }
    return {};
}

} // namespace

CatalogueLock::CatalogueLock(std::filesystem::path dataFolder, int fd) : dataFolder_(std::move(dataFolder)), fd_(fd) {}

CatalogueLock::CatalogueLock(CatalogueLock&& other) noexcept : dataFolder_(std::move(other.dataFolder_)), fd_(other.fd_)
{
    other.fd_ = -1;
}

CatalogueLock& CatalogueLock::operator=(CatalogueLock&& other) noexcept
{
    if (this != &other) {
        // Closing the old descriptor first drops any lock this object held before it takes over
        // the other one.
        if (fd_ >= 0)
            ::close(fd_);
        dataFolder_ = std::move(other.dataFolder_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

CatalogueLock::~CatalogueLock()
{
    if (fd_ >= 0)
        ::close(fd_); // closing releases the lock
}

LockAttempt tryLockCatalogue(const std::filesystem::path& dataFolder)
{
    LockAttempt attempt;
    int fd = ::open(dataFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        attempt.error = errno;
        return attempt;
    }
    if (posix::retryInterrupted([&] { return ::flock(fd, LOCK_EX | LOCK_NB); }) != 0) {
        // A lock held elsewhere is not an error, so error stays 0. The holder is looked up while
        // fd is still open, because the lookup needs its inode.
        attempt.error = errno == EWOULDBLOCK ? 0 : errno;
        if (errno == EWOULDBLOCK)
            attempt.holder = lockHolderOf(fd);
        ::close(fd);
        return attempt;
    }
    attempt.lock.emplace(CatalogueLock(dataFolder, fd));
    // Runs only once the lock is held, so no other writer can start on the half-done change.
    recoverInterruptedChange(dataFolder);
    return attempt;
}

std::string busyCatalogueMessage(const LockAttempt& attempt)
{
    // An open error takes priority; otherwise the busy message names the holder in parentheses
    // when it is known.
    if (attempt.error != 0)
        return "Не удалось открыть каталог для записи: " + std::string(std::strerror(attempt.error));
    std::string who = attempt.holder.empty() ? "другая программа" : "другая программа (" + attempt.holder + ")";
    return "Каталог сейчас изменяет " + who + ". Повторите, когда она закончит.";
}

} // namespace verolith::store
