#pragma once
// Reads the folders of a walk on helper threads ahead of it, in the order the walk
// takes them: each folder, then its subfolders (real folders whose names do not start
// with "."), in directory order, depth first. The walk takes folders one by one and
// reads one itself when no helper has got to it, so without helpers (a source that
// cannot be read from two threads) it is the plain one-thread walk.
//
// A helper never asks anything. The first medium error (a disc pulled) stops reading
// ahead: that folder waits, with its descriptors kept, for the walk to ask the user and
// repeat it, and every other read that ends after it, failed or not, is put back unread.
// Until a repeat after the user's answer succeeds, only the walk reads, one folder at a
// time. So the user is asked once per error, not once per folder read while the disc was
// out, and what follows is read afresh. What is read ahead is bounded by a number of
// entries, so memory does not grow with the tree.

#include "scan/folder_source.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace verolith::scan {

class FolderReadAhead {
    struct OpenFolder;
    struct Node;

public:
    // One folder as the walk takes it.
    struct Folder {
        int openError = 0; // errno of the open, 0 when it opened
        int readError = 0; // errno of the read (entries then hold what came before it)
        std::vector<FolderEntry> entries;
        std::int64_t vanished = 0;

    private:
        friend class FolderReadAhead;
        std::shared_ptr<OpenFolder> parent; // kept until the open succeeded
        std::shared_ptr<OpenFolder> self;   // kept while a failed read may be repeated
        std::string name;
        bool isRoot = false;
    };

    // Entries read and not yet taken by the walk; beyond them the helpers wait (each
    // thread may have started one more folder just below the bound).
    static constexpr std::size_t kEntriesAhead = 32 * 1024;

    // Stops reading ahead once `cancel` is set.
    FolderReadAhead(FolderSource& source, const std::string& root, unsigned helpers, const std::atomic<bool>& cancel);
    ~FolderReadAhead();
    FolderReadAhead(const FolderReadAhead&) = delete;
    FolderReadAhead& operator=(const FolderReadAhead&) = delete;

    // The next folder of the walk: the root first. Its subfolders follow unless its
    // open or read failed with a medium error, which the walk settles with repeat()
    // and then descend().
    Folder next();
    // Repeats the failed open or read of a folder taken with a medium error; reading
    // ahead resumes once it succeeds.
    void repeat(Folder& folder);
    // Its subfolders are the next folders taken.
    void descend(Folder& folder);
    // Entries read and not yet taken: what holds the helpers back near kEntriesAhead.
    std::size_t entriesAhead() const;

private:
    void help();
    // The first folder still to read, unless enough is read ahead. Lock held.
    std::list<Node>::iterator nextToRead();
    // Reads the node, the lock released meanwhile; `byWalk` when the walk reads it.
    void readNode(std::unique_lock<std::mutex>& lock, std::list<Node>::iterator node, bool byWalk);
    // Opens the folder unless it is open, and reads it; no lock held.
    void readFolder(Folder& folder);
    // Marks the node read and, unless a medium error waits for the walk, puts its
    // subfolders after it; after a medium error puts it back unread instead, unless it
    // is the error the walk is to ask about. A medium error of a read begun before the
    // user's last answer is put back too: that answer covered it. Lock held.
    void finishRead(std::list<Node>::iterator node, bool byWalk);
    // Back to waiting, unread, its descriptors kept; what it held read no longer
    // counts as read ahead. Lock held.
    void putBack(Node& node);
    // The medium answers again: the error a helper kept, from before, is read again.
    // Lock held.
    void mediumBack();
    // The folder's subfolders as nodes before `at`; the folder's own descriptor then
    // stays open only as long as they need it. Lock held.
    void insertSubfolders(Folder& folder, std::list<Node>::iterator at);

    FolderSource& source_;
    const std::atomic<bool>& cancel_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::list<Node> order_;        // folders not yet taken, in walk order
    std::size_t entriesAhead_ = 0; // held by folders read and not yet taken
    bool stopping_ = false;
    bool mediumFailed_ = false;     // a medium error seen and no repeat succeeded since
    bool errorKept_ = false;        // a helper's medium error waits in order_ for the walk
    std::uint64_t mediumBacks_ = 0; // repeats that succeeded after a medium error
    std::vector<std::thread> helpers_;
};

} // namespace verolith::scan
