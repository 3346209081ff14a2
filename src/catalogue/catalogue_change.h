#pragma once
// The bookkeeping of one change of the user's catalogue, shared by the files that make
// changes: lists stored for it are freed again when it fails, lists it replaces are
// freed once the new "Tree.tre" is in place.

#include "catalogue/user_catalogue.h"
#include "store/catalogue_lock.h"
#include "store/file_io.h"

namespace verolith::catalogue {

// One change in the making: the lists stored for it and the lists it frees.
class UserCatalogue::Change {
public:
    Change(UserCatalogue& catalogue, const store::CatalogueLock& lock) : c_(catalogue), lock_(lock) {}

    // Gives the node a new own list holding exactly `files` (none when empty).
    bool setOwnList(ThemesNode& node, const std::vector<TFileInfo>& files)
    {
        std::int64_t id = -1;
        if (!files.empty()) {
            id = storeNewList(c_.dataFolder_, c_.monitor_, files, &error_);
            if (id < 0)
                return false;
            stored_.push_back(id);
        }
        freeLater(node.info.ListId);
        node.info.ListId = id;
        node.info.OwnCount = static_cast<std::uint32_t>(files.size());
        std::int64_t size = 0;
        for (const TFileInfo& f : files)
            size += f.Size;
        node.info.OwnSize = size;
        return true;
    }

    void freeSubtree(ThemesNode& node)
    {
        freeLater(node.info.ListId);
        for (auto& child : node.children)
            freeSubtree(*child);
    }

    ChangeResult commit(ThemesNode* node = nullptr)
    {
        if (error_)
            return rollBack();
        recomputeFolderTotals(c_.tree_);
        std::string bytes = formatThemesTree(c_.tree_);
        const std::filesystem::path file = lock_.dataFolder() / kTreeFileName;
        if (!store::writeFileAtomically(file, bytes)) {
            error_ = store::writeErrorFromErrno(file);
            return rollBack();
        }
        c_.saved_ = std::move(bytes);
        for (std::int64_t id : freed_)
            deleteStoredList(c_.dataFolder_, c_.monitor_, id);
        ++c_.revision_;
        return {ChangeStatus::Done, {}, node};
    }

    ChangeResult rollBack(ChangeStatus status = ChangeStatus::Failed)
    {
        for (std::int64_t id : stored_)
            deleteStoredList(c_.dataFolder_, c_.monitor_, id);
        c_.tree_ = c_.parse(c_.saved_);
        return {status, error_, nullptr};
    }

    const std::filesystem::path& dataFolder() const { return c_.dataFolder_; }
    bool failed() const { return static_cast<bool>(error_); }

private:
    void freeLater(std::int64_t id)
    {
        if (id != -1)
            freed_.push_back(id);
    }

    UserCatalogue& c_;
    const store::CatalogueLock& lock_;
    std::vector<std::int64_t> stored_;
    std::vector<std::int64_t> freed_;
    store::WriteError error_;
};

} // namespace verolith::catalogue
