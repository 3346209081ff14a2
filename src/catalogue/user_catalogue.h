#pragma once
// The user's catalogue as the desktop program holds it: the tree of "Tree.tre", the
// slot store of the stored lists, and every change made to them. A change is made
// under the writer lock and is all-or-nothing: new lists are stored in slots of their
// own, "Tree.tre" is rewritten, and only then are the lists it no longer names freed;
// when "Tree.tre" cannot be written the tree is as it was before.

#include "catalogue/node_moves.h"
#include "catalogue/stored_list.h"
#include "catalogue/themes_tree.h"
#include "catalogue/tree_file.h"
#include "store/listing_tree.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

namespace verolith::catalogue {

enum class ChangeStatus {
    Done,
    Unchanged, // the rules or a boundary allow nothing here; nothing written
    Cancelled, // the user cancelled a question
    Failed,    // nothing changed; `error` says why. The tree was read back from its
               // last saved state: node pointers taken before are no longer valid.
};

struct ChangeResult {
    ChangeStatus status = ChangeStatus::Unchanged;
    store::WriteError error;
    ThemesNode* node = nullptr; // the node made or moved, where the change has one

    bool done() const { return status == ChangeStatus::Done; }
};

enum class FolderAddKind { Link, Copy };
// Asked once per drop, when the first folder is added; nothing cancels the drop.
using AskFolderKind = std::function<std::optional<FolderAddKind>()>;

// Rows of the loaded disk that are dragged or added.
struct DiskSelection {
    std::string diskId;
    std::string diskName;                                       // the caption of the disk's root folder
    const std::vector<store::TCDFileInfo>* diskFiles = nullptr; // the loaded disk's file list
    const store::TDiskTreeNode* folder = nullptr;               // the folder the files lie in
    std::vector<const store::TCDFileInfo*> files;
    std::vector<const store::TDiskTreeNode*> folders;
};

// A folder of the search results as a tree shows it: always added as a copy.
struct FoundFolder {
    std::string caption;
    bool archive = false; // shown with a file type's icon: becomes a copied archive
    std::vector<TFileInfo> files;
    std::vector<FoundFolder> children;
};

class UserCatalogue {
public:
    explicit UserCatalogue(std::filesystem::path dataFolder, DiskNameLookup diskName = {});

    // Reads "Tree.tre" (created empty when missing), registers the slot containers and
    // computes the folder totals.
    TreeFileStatus load();

    ThemesTree& tree() { return tree_; }
    const ThemesTree& tree() const { return tree_; }
    const std::filesystem::path& dataFolder() const { return dataFolder_; }
    // Grows with every change: a copy of the tree (the search dialog's) is stale when
    // the revision it was taken at differs.
    std::uint64_t revision() const { return revision_; }

    // The file records a node shows: the stored list of "F" and "P", the folder's
    // files read from the disk's listing for a link (nothing when the disk or the
    // folder is gone). Resolving a link caches its position in the record.
    std::vector<TFileInfo> filesOf(ThemesNode& node) const;
    // Resolves a link's position (its file number keys its descriptions and icon).
    std::int32_t numberOf(ThemesNode& node) const;

    // Links to whole disks show the disks' current names (after the disk list changed).
    void refreshDiskCaptions();

    // Writes "Tree.tre" as it is (on closing: it keeps the positions of resolved links).
    [[nodiscard]] bool save(const store::CatalogueLock& lock, store::WriteError* error = nullptr);

    // A new catalogue folder: after `selected` at its level (at the top when null), or
    // as its last child.
    ChangeResult addFolder(const store::CatalogueLock& lock, ThemesNode* selected, bool asChild,
                           const std::string& caption);
    ChangeResult rename(const store::CatalogueLock& lock, ThemesNode& node, const std::string& caption);
    ChangeResult deleteNode(const store::CatalogueLock& lock, ThemesNode& node);
    ChangeResult move(const store::CatalogueLock& lock, ThemesNode& node, MoveDirection direction);
    ChangeResult sort(const store::CatalogueLock& lock, ThemesNode& node);
    ChangeResult dropNode(const store::CatalogueLock& lock, ThemesNode& node, ThemesNode& target, bool beforeTarget);

    // Adds rows of the loaded disk to a catalogue folder: the files are copied into its
    // own list, each folder becomes a node (a link or a copy, as `ask` answers) with
    // its whole subtree.
    ChangeResult addFromDisk(const store::CatalogueLock& lock, ThemesNode& target, const DiskSelection& rows,
                             const AskFolderKind& ask);
    // Adds search results to a catalogue folder, always as copies: the files into its
    // own list, each folder as a new node with its subtree.
    ChangeResult addFound(const store::CatalogueLock& lock, ThemesNode& target, const std::vector<TFileInfo>& files,
                          const std::vector<FoundFolder>& folders = {});
    // Removes child nodes and own file records (indexes into the stored list) of a
    // catalogue folder.
    ChangeResult deleteFiles(const store::CatalogueLock& lock, ThemesNode& node,
                             const std::vector<ThemesNode*>& children, const std::vector<size_t>& fileIndexes);

    // The rules, for enabling commands.
    [[nodiscard]] static bool mayAddFolder(const ThemesNode* selected, bool asChild);
    [[nodiscard]] static bool mayDelete(const ThemesNode& node);

private:
    class Change;

    ThemesTree parse(std::string_view bytes) const;
    friend class DiskAdder;
    friend class FoundAdder;

    std::filesystem::path dataFolder_;
    DiskNameLookup diskName_;
    ThemesTree tree_;
    std::vector<store::TFldMonitor> monitor_;
    // "Tree.tre" as last read or written: a failed change goes back to it.
    std::string saved_;
    std::uint64_t revision_ = 0;
};

} // namespace verolith::catalogue
