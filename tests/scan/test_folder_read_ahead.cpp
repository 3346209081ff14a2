// The read-ahead of the walk on a source kept in memory: folders come in the walk's
// order whatever the helpers do, what is read ahead stays bounded, every folder opened
// is closed, and a source for one thread is read by the walk's thread alone.

#include "scan/folder_read_ahead.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

using namespace verolith;
using scan::FolderEntry;
using scan::FolderReadAhead;

namespace {

// Folder "f<i>" of the root holds `files` files and the folders "a" and ".hidden";
// "a" holds one file. Descriptors are numbers naming the folder's path.
class MemorySource : public scan::FolderSource {
public:
    MemorySource(int folders, int files, bool twoThreads) : folders_(folders), files_(files), twoThreads_(twoThreads) {}
    bool readsFromTwoThreads() const override { return twoThreads_; }

    int openFolder(int parentFd, const std::string& name, bool isRoot) override
    {
        std::lock_guard lock(mutex_);
        threads.insert(std::this_thread::get_id());
        const std::string path = isRoot ? name : paths_.at(parentFd) + "/" + name;
        paths_[next_] = path;
        ++open;
        return next_++;
    }
    int readFolder(int fd, std::vector<FolderEntry>& entries, std::int64_t&) override
    {
        std::string path;
        {
            std::lock_guard lock(mutex_);
            threads.insert(std::this_thread::get_id());
            path = paths_.at(fd);
        }
        entries.clear();
        const size_t depth = std::count(path.begin(), path.end(), '/');
        if (depth == 0) {
            for (int i = 0; i < folders_; ++i)
                entries.push_back({"f" + std::to_string(i), true});
        } else if (depth == 1) {
            for (int i = 0; i < files_; ++i)
                entries.push_back({"file" + std::to_string(i), false});
            entries.push_back({"a", true});
            entries.push_back({".hidden", true});
        } else {
            entries.push_back({"x", false});
        }
        std::lock_guard lock(mutex_);
        entriesRead += entries.size();
        return 0;
    }
    std::size_t read()
    {
        std::lock_guard lock(mutex_);
        return entriesRead;
    }
    void closeFolder(int fd) override
    {
        std::lock_guard lock(mutex_);
        paths_.erase(fd);
        --open;
    }

    std::mutex mutex_;
    std::set<std::thread::id> threads;
    std::size_t entriesRead = 0;
    int open = 0;

private:
    const int folders_, files_;
    const bool twoThreads_;
    std::map<int, std::string> paths_;
    int next_ = 3;
};

// The walk's order: each folder, then its subfolders depth first.
void walk(FolderReadAhead& readAhead, const std::string& path, std::vector<std::string>& order, std::size_t& taken)
{
    FolderReadAhead::Folder folder = readAhead.next();
    order.push_back(path);
    taken += folder.entries.size();
    for (const FolderEntry& e : folder.entries)
        if (e.isFolder && e.name.front() != '.')
            walk(readAhead, path + "/" + e.name, order, taken);
}

std::vector<std::string> expectedOrder(int folders)
{
    std::vector<std::string> order{"root"};
    for (int i = 0; i < folders; ++i)
        order.insert(order.end(), {"root/f" + std::to_string(i), "root/f" + std::to_string(i) + "/a"});
    return order;
}

} // namespace

TEST(FolderReadAhead, FoldersComeInWalkOrderAndReadingAheadStaysBounded)
{
    for (unsigned helpers : {0u, 1u, 3u}) {
        SCOPED_TRACE(helpers);
        const int folders = 200, files = 1000; // 200 000 entries, far more than the bound
        MemorySource source(folders, files, true);
        std::atomic<bool> cancel{false};
        std::vector<std::string> order;
        std::size_t taken = 0;
        {
            FolderReadAhead readAhead(source, "root", helpers, cancel);
            FolderReadAhead::Folder root = readAhead.next();
            order.push_back("root");
            taken += root.entries.size();
            // Let the helpers read as far as they may.
            for (std::size_t before = SIZE_MAX; before != source.read();) {
                before = source.read();
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            const std::size_t ahead = source.read() - taken;
            // Each reading thread may start one more folder just below the bound.
            EXPECT_LE(ahead, FolderReadAhead::kEntriesAhead + (helpers + 1) * (files + 2));
            if (helpers > 0) {
                EXPECT_GT(ahead, std::size_t{files}) << "nothing read ahead";
            }
            for (const FolderEntry& e : root.entries)
                walk(readAhead, "root/" + e.name, order, taken);
        }
        EXPECT_EQ(order, expectedOrder(folders));
        EXPECT_EQ(source.open, 0);
    }
}

TEST(FolderReadAhead, ASourceForOneThreadIsReadByTheWalkAlone)
{
    MemorySource source(20, 10, false);
    std::atomic<bool> cancel{false};
    std::vector<std::string> order;
    std::size_t taken = 0;
    {
        FolderReadAhead readAhead(source, "root", 2, cancel);
        walk(readAhead, "root", order, taken);
    }
    EXPECT_EQ(order, expectedOrder(20));
    EXPECT_EQ(source.threads, std::set<std::thread::id>{std::this_thread::get_id()});
    EXPECT_EQ(source.open, 0);
}

// A helper's read that fails with a medium error after some entries is kept for the
// walk to ask about; when the walk's own error is repeated first, the kept one is read
// again. What the failed read held must then stop counting as read ahead, or each such
// error leaves the count higher until reading ahead stops for good.
TEST(FolderReadAhead, AKeptErrorReadAgainNoLongerCountsAsReadAhead)
{
    // The root holds "a" and "b"; while the disc is out, reading either gives its files
    // and then ENOMEDIUM. The first read of "a" ends only after one of "b" has, so that
    // the error of "b" is kept while the walk fails on "a".
    class PulledSource : public scan::FolderSource {
    public:
        bool readsFromTwoThreads() const override { return true; }
        int openFolder(int, const std::string& name, bool) override { return name == "root" ? 3 : name == "a" ? 4 : 5; }
        int readFolder(int fd, std::vector<FolderEntry>& entries, std::int64_t&) override
        {
            entries.clear();
            if (fd == 3) {
                entries = {{"a", true}, {"b", true}};
                return 0;
            }
            std::unique_lock lock(mutex_);
            if (fd == 4 && !aWaited_) {
                aWaited_ = true;
                bFailed_.wait_for(lock, std::chrono::seconds(10), [this] { return bRead_; });
            }
            entries = fd == 4 ? std::vector<FolderEntry>{{"x", false}, {"y", false}}
                              : std::vector<FolderEntry>{{"p", false}, {"q", false}, {"r", false}};
            if (back)
                return 0;
            if (fd == 5) {
                bRead_ = true;
                bFailed_.notify_all();
            }
            return ENOMEDIUM;
        }
        void closeFolder(int) override {}
        std::atomic<bool> back{false};

    private:
        std::mutex mutex_;
        std::condition_variable bFailed_;
        bool aWaited_ = false, bRead_ = false;
    };
    PulledSource source;
    std::atomic<bool> cancel{false};
    FolderReadAhead readAhead(source, "root", 1, cancel);
    ASSERT_EQ(readAhead.next().entries.size(), 2u);
    FolderReadAhead::Folder a = readAhead.next();
    ASSERT_EQ(a.readError, ENOMEDIUM);
    source.back = true;
    readAhead.repeat(a);
    ASSERT_EQ(a.readError, 0);
    readAhead.descend(a);
    FolderReadAhead::Folder b = readAhead.next();
    EXPECT_EQ(b.readError, 0);
    EXPECT_EQ(b.entries.size(), 3u);
    EXPECT_EQ(readAhead.entriesAhead(), 0u);
}
