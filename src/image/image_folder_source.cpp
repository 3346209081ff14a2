#include "image/image_folder_source.h"

#include "image/image_file_view.h"

#include <cerrno>

namespace verolith::image {
namespace {

// Levels are one byte in a listing; archives inside need some room below.
constexpr int kMaxDepth = 200;

std::string joined(const std::string& folder, const std::string& name)
{
    return folder.empty() ? name : folder + '/' + name;
}

} // namespace

ImageFolderSource::ImageFolderSource(std::shared_ptr<const DiscImage> image, std::filesystem::path rootPath)
    : image_(std::move(image)), rootPath_(rootPath.native())
{
    while (rootPath_.size() > 1 && rootPath_.back() == '/')
        rootPath_.pop_back();
}

int ImageFolderSource::openFolder(int parentFd, const std::string& name, bool isRoot)
{
    std::lock_guard lock(mutex_);
    OpenFolder folder;
    if (isRoot) {
        folder.entry = image_->tree().root();
    } else {
        auto parent = open_.find(parentFd);
        if (parent == open_.end())
            return -EBADF;
        const ImageEntry* child = nullptr;
        for (const ImageEntry& e : parent->second.children)
            if (e.isFolder && e.name == name) {
                child = &e;
                break;
            }
        if (!child)
            return -ENOENT;
        if (parent->second.depth + 1 > kMaxDepth)
            return -ELOOP;
        folder.entry = *child;
        folder.relative = joined(parent->second.relative, name);
        folder.depth = parent->second.depth + 1;
    }
    if (!entered_.insert(folder.entry.folderId).second)
        return -ELOOP;
    const int handle = nextHandle_++;
    open_.emplace(handle, std::move(folder));
    return handle;
}

int ImageFolderSource::readFolder(int fd, std::vector<scan::FolderEntry>& entries, std::int64_t& vanished)
{
    static_cast<void>(vanished); // an image's entries cannot vanish
    entries.clear();
    ImageEntry directory;
    {
        std::lock_guard lock(mutex_);
        auto it = open_.find(fd);
        if (it == open_.end())
            return EBADF;
        directory = it->second.entry;
    }
    // The image is read unlocked, so that files are opened meanwhile; a folder is read
    // by one thread at a time, and the tree reads from any number.
    std::vector<ImageEntry> children;
    const int error = image_->tree().readFolder(directory, children);
    // A hidden folder is not entered, as on a disc; a hidden file is listed.
    std::erase_if(children, [](const ImageEntry& e) { return e.isFolder && e.hidden; });
    std::lock_guard lock(mutex_);
    auto it = open_.find(fd);
    if (it == open_.end())
        return EBADF;
    OpenFolder& folder = it->second;
    for (const ImageEntry& e : children) {
        scan::FolderEntry& out = entries.emplace_back();
        out.name = e.name;
        out.isFolder = e.isFolder;
        out.kind = e.kind;
        out.size = e.size;
        out.modified = e.modified;
        if (!e.isFolder && e.kind == scan::EntryKind::Regular)
            files_.try_emplace(joined(folder.relative, e.name), FileData{e.extents, e.size});
    }
    folder.children = std::move(children);
    return error;
}

void ImageFolderSource::closeFolder(int fd)
{
    std::lock_guard lock(mutex_);
    open_.erase(fd);
}

posix::ReadOnlyFile ImageFolderSource::openFile(const std::filesystem::path& path) const
{
    const std::string& text = path.native();
    // Members the scan takes out of archives on the disc lie in the catalogue.
    if (text.size() <= rootPath_.size() + 1 || text.compare(0, rootPath_.size(), rootPath_) != 0
        || text[rootPath_.size()] != '/')
        return posix::ReadOnlyFile(path);
    std::lock_guard lock(mutex_);
    auto found = files_.find(text.substr(rootPath_.size() + 1));
    if (found == files_.end())
        return {};
    return posix::ReadOnlyFile(
        std::make_shared<ImageFileView>(image_, image_->blocks(), found->second.extents, found->second.size));
}

posix::FileOpener ImageFolderSource::opener() const
{
    return [this](const std::filesystem::path& path) { return openFile(path); };
}

} // namespace verolith::image
