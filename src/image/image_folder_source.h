#pragma once
// A disc image's tree as the walk's folder source, and its files for the readers,
// opened from the image's ranges. The root is the image file's own path; below it the
// walk's paths name the image's folders and files. A folder reached a second time (a
// directory pointing back at an ancestor) is not entered again, and folders deeper
// than a listing can hold are not entered at all. Safe to use from several threads.

#include "image/disc_image.h"
#include "posix/read_only_file.h"
#include "scan/folder_source.h"

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

namespace verolith::image {

class ImageFolderSource final : public scan::FolderSource {
public:
    ImageFolderSource(std::shared_ptr<const DiscImage> image, std::filesystem::path rootPath);

    int openFolder(int parentFd, const std::string& name, bool isRoot) override;
    int readFolder(int fd, std::vector<scan::FolderEntry>& entries, std::int64_t& vanished) override;
    void closeFolder(int fd) override;

    // A file the walk has listed, by the path it handed to the readers (closed for a
    // path below the root that it has not listed); a path outside the image, such as
    // an archive member taken out into the catalogue, from the file system.
    posix::ReadOnlyFile openFile(const std::filesystem::path& path) const;
    posix::FileOpener opener() const;

private:
    struct OpenFolder {
        ImageEntry entry;
        std::string relative; // "" for the root, else "a/b"
        int depth = 0;
        std::vector<ImageEntry> children; // as last read
    };
    struct FileData {
        std::vector<ImageExtent> extents;
        std::int64_t size = 0;
    };

    std::shared_ptr<const DiscImage> image_;
    std::string rootPath_;
    mutable std::mutex mutex_;
    std::map<int, OpenFolder> open_;
    int nextHandle_ = 1;
    std::set<std::int64_t> entered_;
    std::unordered_map<std::string, FileData> files_; // by path below the root
};

} // namespace verolith::image
