#pragma once
// A file descriptor with one owner: closed when the owner goes, or earlier through
// close() when the caller must know whether the close failed (a write can still fail
// there on some file systems).

#include <utility>

namespace verolith::posix {

class UniqueFd {
public:
    UniqueFd() = default;
    // Takes the descriptor; a negative one (a failed open) is held as "none".
    explicit UniqueFd(int fd) noexcept : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }

    int get() const { return fd_; }
    [[nodiscard]] bool isOpen() const { return fd_ >= 0; }

    // Gives the descriptor up without closing it.
    int release() noexcept { return std::exchange(fd_, -1); }
    // Closes the held descriptor, if any, and holds the new one.
    void reset(int fd = -1) noexcept;
    // Closes now; false, with errno set, when the close failed. Holding none is fine.
    [[nodiscard]] bool close() noexcept;

private:
    int fd_ = -1;
};

} // namespace verolith::posix
