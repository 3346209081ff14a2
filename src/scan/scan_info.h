#pragma once
// The state and counters of the running scan. The worker thread alone writes the
// counters; progress displays read them from other threads at any moment, so every
// counter is an atomic and a display may be one update behind.

#include "store/sort_array.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace verolith::scan {

enum class ScanMode : std::int32_t {
    Disc = 1,   // a CD drive
    Folder = 2, // a folder of a hard disk
};

struct TScanInfo {
    std::atomic<bool> Idle{true};
    std::atomic<bool> Cancel{false};
    std::atomic<std::uint32_t> StartTick{0}; // milliseconds of a steady clock
    std::atomic<std::int64_t> FileCounter{1};
    std::atomic<std::int64_t> FolderCount{0};
    std::atomic<std::int64_t> MemberCount{0};
    std::atomic<std::int64_t> DescrCount{0};
    std::atomic<std::int64_t> ScannedBytes{0};
    std::int64_t VolumeSize = 0;
    ScanMode Mode = ScanMode::Folder;
    std::int32_t RootDepth = 0;
    std::string DiskId;   // stored catalogue text
    std::string VolLabel; // stored catalogue text
    char DriveLetter = 0;

    // What the walk could not read; none of it stops a scan.
    std::atomic<std::int64_t> UnreadableFolders{0};
    std::atomic<std::int64_t> VanishedFiles{0};

    // The worker's only writers of these indexes; read after the worker ended.
    store::TSortArray IcoIndex;
    store::TSortArray DescrIndex;
    store::TSortArray HashIndex; // content hashes, when the setting asks for them

    // A folder the walk could not read (file-system bytes): counted, and kept for the
    // log and the end of the scan (the first thousand; the count goes on).
    void noteUnreadableFolder(const std::string& path)
    {
        UnreadableFolders.fetch_add(1, std::memory_order_relaxed);
        std::lock_guard lock(currentFolderMutex_);
        if (unreadable_.size() < kKeptUnreadable)
            unreadable_.push_back(path);
    }
    std::vector<std::string> unreadableFolders() const
    {
        std::lock_guard lock(currentFolderMutex_);
        return unreadable_;
    }

    // The folder being walked (file-system bytes), for display.
    void setCurrentFolder(const std::string& path)
    {
        std::lock_guard lock(currentFolderMutex_);
        currentFolder_ = path;
    }
    std::string currentFolder() const
    {
        std::lock_guard lock(currentFolderMutex_);
        return currentFolder_;
    }

private:
    static constexpr size_t kKeptUnreadable = 1000;
    mutable std::mutex currentFolderMutex_; // also guards unreadable_
    std::string currentFolder_;
    std::vector<std::string> unreadable_;
};

// Milliseconds as the progress displays write them: whole minutes (at least two
// digits, not wrapped at 60), ":", seconds of the minute with two digits.
std::string formatElapsed(std::uint32_t milliseconds);
// Milliseconds of a steady clock, the time base of StartTick.
std::uint32_t tickCount();

} // namespace verolith::scan
