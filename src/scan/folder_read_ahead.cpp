#include "scan/folder_read_ahead.h"

#include <fcntl.h>

namespace verolith::scan {
namespace {

// Folders a helper looks past for one still to read.
constexpr std::size_t kFoldersAhead = 4096;

} // namespace

// A descriptor shared by the folder and its subfolders until they are open.
struct FolderReadAhead::OpenFolder {
    FolderSource& source;
    int fd;
    OpenFolder(FolderSource& s, int f) : source(s), fd(f) {}
    ~OpenFolder() { source.closeFolder(fd); }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
};

struct FolderReadAhead::Node {
    enum class State { Waiting, Reading, Read } state = State::Waiting;
    Folder folder;
    std::uint64_t startedAfter = 0; // how often the medium had come back when its read began
    bool errorKept = false;         // the medium error the walk is to ask about
};

FolderReadAhead::FolderReadAhead(FolderSource& source, const std::string& root, unsigned helpers,
                                 const std::atomic<bool>& cancel)
    : source_(source), cancel_(cancel)
{
    Node& node = order_.emplace_back();
    node.folder.name = root;
    node.folder.isRoot = true;
    if (!source.readsFromTwoThreads())
        helpers = 0;
    helpers_.reserve(helpers);
    for (unsigned i = 0; i < helpers; ++i)
        helpers_.emplace_back([this] { help(); });
}

FolderReadAhead::~FolderReadAhead()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& t : helpers_)
        t.join();
}

void FolderReadAhead::readFolder(Folder& folder)
{
    if (!folder.self) {
        int fd = source_.openFolder(folder.parent ? folder.parent->fd : AT_FDCWD, folder.name, folder.isRoot);
        folder.openError = fd < 0 ? -fd : 0;
        if (fd < 0)
            return;
        folder.self = std::make_shared<OpenFolder>(source_, fd);
    }
    folder.vanished = 0;
    folder.readError = source_.readFolder(folder.self->fd, folder.entries, folder.vanished);
}

void FolderReadAhead::insertSubfolders(Folder& folder, std::list<Node>::iterator at)
{
    for (const FolderEntry& e : folder.entries) {
        if (!e.isFolder || e.name.front() == '.')
            continue;
        Node& node = *order_.emplace(at);
        node.folder.name = e.name;
        node.folder.parent = folder.self;
    }
    folder.self.reset();
}

namespace {

bool hasMediumError(const FolderReadAhead::Folder& folder)
{
    return isMediumError(folder.openError) || isMediumError(folder.readError);
}

} // namespace

void FolderReadAhead::putBack(Node& node)
{
    if (node.state == Node::State::Read)
        entriesAhead_ -= node.folder.entries.size();
    node.folder.entries.clear();
    node.folder.openError = node.folder.readError = 0;
    node.folder.vanished = 0;
    node.state = Node::State::Waiting;
}

void FolderReadAhead::finishRead(std::list<Node>::iterator node, bool byWalk)
{
    Folder& folder = node->folder;
    const bool mediumError = hasMediumError(folder);
    if (byWalk && node == order_.begin()) {
        // The folder the walk takes next: the walk asks about its error itself. Reading
        // ahead resumes only after an answer (repeat()).
        mediumFailed_ = mediumFailed_ || mediumError;
    } else if (mediumError || mediumFailed_) {
        // A failure begun before the user's last answer was covered by it.
        const bool answered = node->startedAfter != mediumBacks_;
        if (mediumError && !answered && !mediumFailed_ && !errorKept_) {
            mediumFailed_ = errorKept_ = node->errorKept = true; // the walk asks about this one
        } else {
            // Read while the medium may have been away: read again once the walk is past
            // the error, and read nothing ahead meanwhile.
            mediumFailed_ = mediumFailed_ || (mediumError && !answered);
            putBack(*node);
            changed_.notify_all();
            return;
        }
    }
    node->state = Node::State::Read;
    entriesAhead_ += folder.entries.size();
    if (!isMediumError(folder.openError))
        folder.parent.reset();
    if (folder.openError == 0 && !isMediumError(folder.readError))
        insertSubfolders(folder, std::next(node));
    changed_.notify_all();
}

void FolderReadAhead::mediumBack()
{
    ++mediumBacks_;
    mediumFailed_ = false;
    if (errorKept_)
        for (Node& node : order_)
            if (node.errorKept) {
                node.errorKept = false;
                putBack(node);
            }
    errorKept_ = false;
    changed_.notify_all();
}

std::list<FolderReadAhead::Node>::iterator FolderReadAhead::nextToRead()
{
    if (mediumFailed_ || entriesAhead_ >= kEntriesAhead || cancel_.load(std::memory_order_relaxed))
        return order_.end();
    std::size_t looked = 0;
    for (auto it = order_.begin(); it != order_.end() && looked < kFoldersAhead; ++it, ++looked)
        if (it->state == Node::State::Waiting)
            return it;
    return order_.end();
}

void FolderReadAhead::readNode(std::unique_lock<std::mutex>& lock, std::list<Node>::iterator node, bool byWalk)
{
    node->state = Node::State::Reading;
    node->startedAfter = mediumBacks_;
    lock.unlock();
    readFolder(node->folder);
    lock.lock();
    finishRead(node, byWalk);
}

void FolderReadAhead::help()
{
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        auto node = nextToRead();
        if (node == order_.end())
            changed_.wait(lock);
        else
            readNode(lock, node, false);
    }
}

FolderReadAhead::Folder FolderReadAhead::next()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        auto front = order_.begin();
        if (front->state == Node::State::Read) {
            Folder folder = std::move(front->folder);
            entriesAhead_ -= folder.entries.size();
            if (front->errorKept)
                errorKept_ = false;
            order_.pop_front();
            changed_.notify_all();
            return folder;
        }
        // While a helper reads the folder wanted, the walk reads the next one itself:
        // both threads read alike.
        auto node = front->state == Node::State::Waiting ? front : nextToRead();
        if (node == order_.end())
            changed_.wait(lock);
        else
            readNode(lock, node, true);
    }
}

void FolderReadAhead::repeat(Folder& folder)
{
    readFolder(folder);
    if (hasMediumError(folder))
        return;
    std::lock_guard lock(mutex_);
    mediumBack();
}

void FolderReadAhead::descend(Folder& folder)
{
    std::lock_guard lock(mutex_);
    folder.parent.reset();
    if (folder.openError == 0)
        insertSubfolders(folder, order_.begin());
    changed_.notify_all();
}

std::size_t FolderReadAhead::entriesAhead() const
{
    std::lock_guard lock(mutex_);
    return entriesAhead_;
}

} // namespace verolith::scan
