#pragma once
// One writer at a time: every change of the catalogue runs while its process holds an
// advisory lock (flock) on the data folder. Readers take no lock. Acquiring the lock
// first completes a change that an earlier writer left half done (it was killed or
// its machine lost power), so every writer starts from a whole catalogue.

#include <filesystem>
#include <optional>
#include <string>

namespace verolith::store {

struct LockAttempt;

class CatalogueLock {
public:
    CatalogueLock(CatalogueLock&& other) noexcept;
    CatalogueLock& operator=(CatalogueLock&& other) noexcept;
    CatalogueLock(const CatalogueLock&) = delete;
    CatalogueLock& operator=(const CatalogueLock&) = delete;
    ~CatalogueLock();

    const std::filesystem::path& dataFolder() const { return dataFolder_; }

private:
    friend LockAttempt tryLockCatalogue(const std::filesystem::path& dataFolder);
    CatalogueLock(std::filesystem::path dataFolder, int fd);

    std::filesystem::path dataFolder_;
    int fd_ = -1;
};

struct LockAttempt {
    std::optional<CatalogueLock> lock;
    // Without the lock: the other writer as the system names it ("verolith-cli,
    // pid 1234"), empty when it cannot be told; or the reason the folder could not be
    // opened.
    std::string holder;
    int error = 0; // errno when the data folder itself could not be opened
};

// Never waits: a held lock comes back at once with its holder.
[[nodiscard]] LockAttempt tryLockCatalogue(const std::filesystem::path& dataFolder);

// UTF-8 message for a refused writer.
std::string busyCatalogueMessage(const LockAttempt& attempt);

} // namespace verolith::store
