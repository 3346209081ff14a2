// Adding rows of the loaded disk and search results to the user's catalogue.

#include "catalogue/user_catalogue.h"

#include "catalogue/catalogue_change.h"
#include "store/listing_format.h"

#include <algorithm>

namespace verolith::catalogue {
namespace {

// A copy's folder path: below the disk's root, without archive marks, with a trailing
// backslash; empty for the root.
std::string copiedFolderPath(const store::TDiskTreeNode& folder)
{
    // Removing every archive marker turns archive folders into plain folders in the copy's path.
    std::string path = pathBelowRoot(store::diskNodePath(folder));
    path.erase(std::remove(path.begin(), path.end(), store::kArchiveMarker), path.end());
    // The root yields an empty path with no backslash.
    if (!path.empty())
        path += '\\';
    return path;
}

// Disk id and folder path come from the caller; the rest is copied from the disk row.
TFileInfo copyOf(const store::TCDFileInfo& file, const std::string& diskId, const std::string& folderPath)
{
    TFileInfo copy;
    copy.DiskId = diskId;
    copy.Name = file.Name;
    copy.Path = folderPath;
    copy.Size = file.Size;
    copy.Date = file.Date;
    copy.IconIndex = file.IconIndex;
    copy.Number = file.Number;
    return copy;
}

} // namespace

// Walks the dragged folders of a disk into new nodes, asking once whether folders
// come as links or copies.
class DiskAdder {
public:
    DiskAdder(UserCatalogue& catalogue, UserCatalogue::Change& change, const DiskSelection& rows,
              const AskFolderKind& ask)
        : c_(catalogue), change_(change), rows_(rows), ask_(ask)
    {}

    // The folder as the parent's new last child, with its subtree.
    bool addFolder(ThemesNode& parent, const store::TDiskTreeNode& folder)
    {
        // The question is asked once, for the first folder; every later folder and subtree reuses
        // the answer.
        if (!kind_) {
            // Without a callback folders come as links; an empty answer cancels the whole add.
            kind_ = ask_ ? ask_() : std::optional<FolderAddKind>(FolderAddKind::Link);
            if (!kind_) {
                cancelled_ = true;
                return false;
            }
        }
        const bool archive = folder.info.Kind == store::kArchiveFolder;
        const bool root = !folder.parent;
        char kind;
        // Links: the disk root gives 'D', an archive folder 'A', any other 'L'; copies: archive
        // 'P', otherwise 'F', so a copied root is 'F'.
        if (*kind_ == FolderAddKind::Link)
            kind = root ? 'D' : archive ? 'A' : 'L';
        else
            kind = archive ? 'P' : 'F';
        auto node = makeNode(kind, root ? rows_.diskName : folder.name);
        node->info.Path = store::diskNodePath(folder);
        node->info.Size = folder.info.Size;
        // A negative file count is stored as 0.
        node->info.FileCount = static_cast<std::uint32_t>(std::max(0, folder.info.FileRange.count()));
        // Only link nodes carry the disk id.
        if (*kind_ == FolderAddKind::Link)
            node->info.DiskId = rows_.diskId;
        ThemesNode* added = c_.tree_.append(&parent, std::move(node));
        if (isFolderKind(kind)) {
            std::vector<TFileInfo> files;
            const std::string path = copiedFolderPath(folder);
            const auto& range = folder.info.FileRange;
            // The range is inclusive; indexes past the disk's file list, or a missing list, are
            // skipped.
            for (std::int32_t i = range.first; i <= range.last; ++i)
                if (rows_.diskFiles && static_cast<size_t>(i) < rows_.diskFiles->size())
                    files.push_back(copyOf((*rows_.diskFiles)[static_cast<size_t>(i)], rows_.diskId, path));
            // A failed list write stops the whole walk; the caller rolls the change back.
            if (!change_.setOwnList(*added, files))
                return false;
        }
        // Depth-first: children are appended in order under the new node, and the first failure
        // ends the walk.
        for (const auto& child : folder.children)
            if (!addFolder(*added, *child))
                return false;
        return true;
    }

    // Lets the caller tell a declined question apart from a failed write.
    bool cancelled() const { return cancelled_; }

private:
    UserCatalogue& c_;
    UserCatalogue::Change& change_;
    const DiskSelection& rows_;
    const AskFolderKind& ask_;
    std::optional<FolderAddKind> kind_;
    bool cancelled_ = false;
};

class FoundAdder {
public:
    FoundAdder(UserCatalogue& catalogue, UserCatalogue::Change& change) : c_(catalogue), change_(change) {}

    bool addFolder(ThemesNode& parent, const FoundFolder& folder)
    {
        // No question here: found folders always come as copies, captioned and given their caption
        // as path.
        auto node = makeNode(folder.archive ? 'P' : 'F', folder.caption);
        node->info.Path = folder.caption;
        ThemesNode* added = c_.tree_.append(&parent, std::move(node));
        if (!folder.files.empty() && !change_.setOwnList(*added, folder.files))
            return false;
        // An archive-kind node's totals are taken from its own list just written.
        if (added->kind() == 'P') {
            added->info.FileCount = added->info.OwnCount;
            added->info.Size = added->info.OwnSize;
        }
        for (const FoundFolder& child : folder.children)
            if (!addFolder(*added, child))
                return false;
        return true;
    }

private:
    UserCatalogue& c_;
    UserCatalogue::Change& change_;
};

ChangeResult UserCatalogue::addFromDisk(const store::CatalogueLock& lock, ThemesNode& target, const DiskSelection& rows,
                                        const AskFolderKind& ask)
{
    // Nothing to add, or a target that takes no drops, returns an empty result before any change
    // begins.
    if (!acceptsDrops(target) || (rows.files.empty() && rows.folders.empty()))
        return {};
    Change change(*this, lock);
    if (!rows.files.empty()) {
        // Loose files need the folder they came from to build their path.
        if (!rows.folder)
            return {};
        // New rows go after the target's existing stored rows.
        std::vector<TFileInfo> files = readStoredList(dataFolder_, target.info.ListId);
        const std::string path = copiedFolderPath(*rows.folder);
        for (const store::TCDFileInfo* file : rows.files)
            files.push_back(copyOf(*file, rows.diskId, path));
        if (!change.setOwnList(target, files))
            return change.rollBack();
    }
    DiskAdder adder(*this, change, rows, ask);
    for (const store::TDiskTreeNode* folder : rows.folders) {
        // A declined question rolls back as Cancelled, any other failure as Failed, undoing the
        // files already added.
        if (!adder.addFolder(target, *folder))
            return change.rollBack(adder.cancelled() ? ChangeStatus::Cancelled : ChangeStatus::Failed);
    }
    return change.commit(&target);
}

ChangeResult UserCatalogue::addFound(const store::CatalogueLock& lock, ThemesNode& target,
                                     const std::vector<TFileInfo>& files, const std::vector<FoundFolder>& folders)
{
    if (!acceptsDrops(target) || (files.empty() && folders.empty()))
        return {};
    Change change(*this, lock);
    if (!files.empty()) {
        std::vector<TFileInfo> own = readStoredList(dataFolder_, target.info.ListId);
        // Found files are appended as given after the existing rows.
        own.insert(own.end(), files.begin(), files.end());
        if (!change.setOwnList(target, own))
            return change.rollBack();
    }
    FoundAdder adder(*this, change);
    // Any folder that fails rolls back everything, including the files added above.
    for (const FoundFolder& folder : folders)
        if (!adder.addFolder(target, folder))
            return change.rollBack();
    return change.commit(&target);
}

} // namespace verolith::catalogue
