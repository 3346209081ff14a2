#include "archive/archive_tree.h"

#include "archive/member_name.h"
#include "text/codepage.h"

#include <algorithm>
#include <string_view>

namespace verolith::archive {
namespace {

constexpr size_t kMaxRest = 255;

// The own name of a folder prefix: its last component, without the final separator.
std::string_view lastComponent(std::string_view prefix)
{
    prefix.remove_suffix(1);
    size_t at = prefix.find_last_of("\\/");
    return at == std::string_view::npos ? prefix : prefix.substr(at + 1);
}

class TreeBuilder {
public:
    TreeBuilder(ArchiveMembers& members, ArchiveTree& tree) : members_(members), tree_(tree)
    {
        lowered_.reserve(members.size());
        for (const auto& member : members)
            lowered_.push_back(text::toLowerCp1251(member.FileName));
        alive_.assign(members.size(), true);
        // Members under a prefix lie side by side in byte order of their lower-cased
        // names, so each folder finds its members without scanning the whole list.
        byName_.resize(members.size());
        for (size_t i = 0; i < byName_.size(); ++i)
            byName_[i] = i;
        std::stable_sort(byName_.begin(), byName_.end(),
                         [this](size_t a, size_t b) { return lowered_[a] < lowered_[b]; });
    }

    std::vector<size_t> all() const { return under(""); }

    // One level: its files in list order, then each subfolder with its contents.
    // Returns the sum of the sizes of the files below the prefix.
    std::int64_t addLevel(const std::vector<size_t>& candidates, size_t prefixLength, int level)
    {
        std::int64_t total = 0;
        for (size_t i : candidates) {
            std::string_view rest = restOf(i, prefixLength);
            if (rest.find_first_of("\\/") != std::string_view::npos)
                continue;
            if (!rest.empty()) {
                const TArcInfoItem& member = members_[i];
                tree_.lines.push_back({ArchiveTreeLine::Type::File, 0, std::string(rest), member.FileTime,
                                       member.UnpSize, member.FileName});
                total += member.UnpSize;
            }
            alive_[i] = false;
            ++tree_.memberCount;
        }
        for (size_t i : candidates) {
            if (!alive_[i])
                continue;
            std::string_view rest = restOf(i, prefixLength);
            // A backslash anywhere wins over an earlier slash.
            size_t separator = rest.find('\\');
            if (separator == std::string_view::npos)
                separator = rest.find('/');
            const std::string_view prefix =
                std::string_view(members_[i].FileName).substr(0, prefixLength + separator + 1);
            const size_t line = tree_.lines.size();
            tree_.lines.push_back({ArchiveTreeLine::Type::Folder,
                                   level + 1,
                                   std::string(lastComponent(prefix)),
                                   members_[i].FileTime,
                                   0,
                                   {}});
            const std::int64_t size = addLevel(under(text::toLowerCp1251(prefix)), prefix.size(), level + 1);
            tree_.lines[line].size = size;
            total += size;
        }
        return total;
    }

private:
    std::string_view restOf(size_t i, size_t prefixLength) const
    {
        return std::string_view(members_[i].FileName).substr(prefixLength, kMaxRest);
    }

    // The members still in the list whose names begin with the lower-cased prefix,
    // in list order.
    std::vector<size_t> under(const std::string& lowerPrefix) const
    {
        auto first = std::lower_bound(byName_.begin(), byName_.end(), lowerPrefix,
                                      [this](size_t i, const std::string& p) { return lowered_[i] < p; });
        std::vector<size_t> found;
        for (auto it = first; it != byName_.end() && lowered_[*it].starts_with(lowerPrefix); ++it)
            if (alive_[*it])
                found.push_back(*it);
        std::sort(found.begin(), found.end());
        return found;
    }

    ArchiveMembers& members_;
    ArchiveTree& tree_;
    std::vector<std::string> lowered_;
    std::vector<bool> alive_;
    std::vector<size_t> byName_;
};

} // namespace

ArchiveTree addArchiveTree(ArchiveMembers& members, int kind, const ArchiveFileFacts& facts)
{
    ArchiveTree tree;
    tree.kind = kind;
    const int level = facts.folderLevel + 1;
    tree.lines.push_back({ArchiveTreeLine::Type::ArchiveFolder, level, facts.name, facts.folderDate, facts.size, {}});
    TreeBuilder builder(members, tree);
    builder.addLevel(builder.all(), 0, level);
    members.clear();
    return tree;
}

} // namespace verolith::archive
