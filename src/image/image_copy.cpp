/*
 * Copies items out of a disc image in two passes. First findImageEntry resolves each item's path,
 * and plan reads each subtree once, summing regular file sizes and marking folders that loop.
 * After the writer gets that total, ImageCopy walks the plans and writes files through the
 * CopyWriter, reading their bytes through ImageFileView. A failure on one entry is recorded and
 * the copy moves on; the whole copy halts only when the writer reports it has stopped.
 */
#include "image/image_copy.h"

#include "image/image_file_view.h"
#include "posix/copy_writer.h"

#include <algorithm>
#include <cerrno>
#include <set>

namespace verolith::image {

namespace {

// As deep as a listing can hold; a damaged image's folder chain ends here.
constexpr int kMaxDepth = 200;

std::vector<ImageEntry> sortedEntries(const DiscImage& image, const ImageEntry& folder, int& error)
{
    std::vector<ImageEntry> entries;
    error = image.tree().readFolder(folder, entries);
    // Sorted by name bytes, so the copy order does not depend on the image's directory order.
    std::sort(entries.begin(), entries.end(), [](const ImageEntry& a, const ImageEntry& b) { return a.name < b.name; });
    return entries;
}

// An item's tree as read once: what the copy's total counts, and then what it writes.
struct PlannedEntry {
    ImageEntry entry;
    bool loops = false; // a folder met again below itself, or too deep: not entered
    int readError = 0;  // its directory could not be read whole
    std::vector<PlannedEntry> children;
};

PlannedEntry plan(const DiscImage& image, ImageEntry entry, std::set<std::int64_t>& ancestors, int depth,
                  std::int64_t& total)
{
    PlannedEntry planned{std::move(entry), false, 0, {}};
    const ImageEntry& e = planned.entry;
    if (!e.isFolder) {
        // Only regular files count toward the total; folders, links and devices add nothing.
        total += e.kind == scan::EntryKind::Regular ? e.size : 0;
        return planned;
    }
    // ancestors holds the folder ids on the current path, so a folder whose id is already there is
    // marked as looping and not entered.
    if (depth > kMaxDepth || !ancestors.insert(e.folderId).second) {
        planned.loops = true;
        return planned;
    }
    for (ImageEntry& child : sortedEntries(image, e, planned.readError))
        planned.children.push_back(plan(image, std::move(child), ancestors, depth + 1, total));
    // Removed on the way back up, so a folder reached again through a sibling branch is still
    // copied there.
    ancestors.erase(e.folderId);
    return planned;
}

class ImageCopy {
public:
    ImageCopy(std::shared_ptr<const DiscImage> image, const posix::CopyHooks& hooks, posix::CopyResult& result)
        : image_(std::move(image)), writer_(hooks, result)
    {}

    void setTotal(std::int64_t total) { writer_.setTotal(total); }
    posix::CopyWriter& writer() { return writer_; }

    // False once the copy is to stop.
    bool copy(const PlannedEntry& planned, const std::filesystem::path& shown, const archive::OutputFolder& out,
              const std::string& outName)
    {
        if (writer_.stopped())
            return false;
        if (planned.entry.isFolder)
            return copyFolder(planned, shown, out, outName);
        if (planned.entry.kind == scan::EntryKind::Regular)
            return copyFile(planned.entry, shown, out, outName);
        return true; // links and devices of Rock Ridge images are passed over
    }

private:
    bool copyFolder(const PlannedEntry& folder, const std::filesystem::path& shown, const archive::OutputFolder& out,
                    const std::string& outName)
    {
        if (folder.loops)
            return writer_.fail(shown, ELOOP);
        // errno is cleared first, so a failure that sets no errno reports EINVAL.
        errno = 0;
        auto target = out.subfolder({outName});
        if (!target)
            return writer_.fail(shown, errno ? errno : EINVAL);
        // The read error is recorded, but the children that were read are still copied.
        if (folder.readError != 0)
            writer_.fail(shown, folder.readError);
        // Each child's shown path extends its parent's, so failures name the file's place in the
        // image.
        for (const PlannedEntry& child : folder.children)
            if (!copy(child, shown / child.entry.name, *target, child.entry.name))
                return false;
        return true;
    }

    bool copyFile(const ImageEntry& file, const std::filesystem::path& shown, const archive::OutputFolder& out,
                  const std::string& outName)
    {
        return writer_.copyFile(out, outName, shown, file.size, [&](posix::CopySourceFile& source) {
            auto view = std::make_shared<ImageFileView>(image_, image_->blocks(), file.extents, file.size);
            // A file the image holds only in part would come out cut short, looking whole.
            if (view->size() < file.size)
                return EIO;
            // The closure keeps its own offset and advances it by the bytes each read returns.
            source.read = [view, offset = std::int64_t{0}](void* buffer, std::size_t count) mutable {
                const posix::IoResult read = view->readAt(offset, buffer, count);
                offset += static_cast<std::int64_t>(read.bytes);
                return read;
            };
            // Both times come from the entry's modification seconds, with zero nanoseconds.
            source.accessed = source.modified = timespec{file.modified, 0};
            return 0;
        });
    }

    std::shared_ptr<const DiscImage> image_;
    posix::CopyWriter writer_;
};

} // namespace

std::optional<ImageEntry> findImageEntry(const DiscImage& image, const std::filesystem::path& imageRoot,
                                         const std::filesystem::path& path, int& error)
{
    error = 0;
    // A path equal to the root gives "."; the loop skips it, so the root entry itself is returned.
    // An empty result or a leading ".." means the path is not below imageRoot.
    const std::filesystem::path relative = path.lexically_relative(imageRoot);
    if (relative.empty() || *relative.begin() == "..") {
        error = ENOENT;
        return std::nullopt;
    }
    ImageEntry entry = image.tree().root();
    for (const std::filesystem::path& component : relative) {
        if (component == ".")
            continue;
        if (!entry.isFolder) {
            error = ENOTDIR;
            return std::nullopt;
        }
        std::vector<ImageEntry> entries;
        // A read error fails the lookup only when nothing at all was read.
        if (const int readError = image.tree().readFolder(entry, entries); readError != 0 && entries.empty()) {
            error = readError;
            return std::nullopt;
        }
        const auto found = std::find_if(entries.begin(), entries.end(),
                                        [&](const ImageEntry& e) { return e.name == component.native(); });
        if (found == entries.end()) {
            error = ENOENT;
            return std::nullopt;
        }
        entry = std::move(*found);
    }
    return entry;
}

posix::CopyResult copyImageItems(const std::shared_ptr<const DiscImage>& image, const std::filesystem::path& imageRoot,
                                 const std::vector<posix::CopyItem>& items, const std::filesystem::path& destination,
                                 const posix::CopyHooks& hooks)
{
    posix::CopyResult result;
    ImageCopy copy(image, hooks, result);
    auto root = archive::OutputFolder::open(destination);
    if (!root) {
        // Falls back to EIO when opening sets no errno.
        result.failures.push_back({destination, errno ? errno : EIO});
        return result;
    }
    std::vector<std::optional<PlannedEntry>> planned;
    std::int64_t total = 0;
    for (const posix::CopyItem& item : items) {
        int error = 0;
        std::optional<ImageEntry> entry = findImageEntry(*image, imageRoot, item.source, error);
        if (!entry) {
            result.failures.push_back({item.source, error});
            // An empty slot keeps planned[i] lined up with items[i].
            planned.emplace_back();
            continue;
        }
        std::set<std::int64_t> ancestors;
        planned.push_back(plan(*image, std::move(*entry), ancestors, 0, total));
    }
    // The total is set before anything is written, so progress can be measured against it from the
    // first byte.
    copy.setTotal(total);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const posix::CopyItem& item = items[i];
        // Items that failed lookup, and items with an empty target, are skipped.
        if (!planned[i] || item.target.empty())
            continue;
        auto out = copy.writer().folderFor(*root, item);
        // When folderFor gives nothing, only this item is skipped; a false result from copy stops
        // every remaining item.
        if (out && !copy.copy(*planned[i], item.source, *out, item.target.back()))
            break;
    }
    return result;
}

} // namespace verolith::image
