/*
 * Parses and formats the tree file of the user's catalogue and loads or saves it in the data
 * folder. Each node takes three lines. A "[Tree-level]" line holds the kind, disk id, path and
 * caption. A "[FileItem]" line holds the list id, and a "[FolderSize]" line holds six numbers.
 * Parsing places each node through TreeBuilder, relative to the node placed before. Formatting
 * writes the nodes in forEach pre-order with levels recomputed from the tree, so a saved file
 * reads back in the same shape.
 */
#include "catalogue/tree_file.h"

#include "store/catalogue_lock.h"
#include "store/file_io.h"
#include "text/fields.h"
#include "text/numbers.h"

#include <cerrno>
#include <limits>

namespace verolith::catalogue {
namespace {

constexpr std::string_view kNodeTag = "[Tree-";
constexpr std::string_view kListTag = "[FileItem]";
constexpr std::string_view kSizeTag = "[FolderSize]";

// The text after the tag, as the 255-character buffer held it.
std::string_view afterTag(std::string_view line, size_t tagEnd)
{
    // The text after the tag is cut to the maximum line length and then trimmed of blanks.
    return text::trimBlanks(text::cutToMaxLine(line.substr(tagEnd)));
}

std::uint32_t parseCount(std::string_view text)
{
    auto value = text::parseInt64(text);
    // Negative, too large or unreadable counts become 0, for example "-5" or "5000000000".
    return value && *value >= 0 && *value <= std::numeric_limits<std::uint32_t>::max()
               ? static_cast<std::uint32_t>(*value)
               : 0;
}

void readSizes(std::string_view text, TNodeInfo& info)
{
    std::vector<std::string_view> f = text::splitFields(text, ',');
    auto field = [&](size_t k) { return k < f.size() ? f[k] : std::string_view(); };
    info.Size = text::parseInt64(field(0)).value_or(0);
    info.OwnSize = text::parseInt64(field(1)).value_or(0);
    info.OwnCount = parseCount(field(2));
    info.FileCount = parseCount(field(3));
    info.ListOffset = text::parseInt32(field(4)).value_or(0);
    // Missing or unreadable fields read as 0, except Number, which reads as -1.
    info.Number = text::parseInt32(field(5)).value_or(-1);
}

std::unique_ptr<ThemesNode> readNodeLine(std::string_view rest, const DiskNameLookup& diskName)
{
    auto node = std::make_unique<ThemesNode>();
    TNodeInfo& info = node->info;
    // The first character is the kind, and the fields start after the first '*'. An empty rest
    // gives an "F" node with empty fields.
    info.Kind = rest.empty() ? 'F' : rest.front();
    size_t star = rest.find('*');
    if (star != std::string_view::npos) {
        std::string_view fields = rest.substr(star + 1);
        size_t second = fields.find('*');
        // Each field runs to the next '*', and the caption takes everything after the third, so it
        // may contain '*'. For example, "L*3*E:\soft\*Soft" gives DiskId "3", Path "E:\soft" and
        // caption "Soft".
        info.DiskId = fields.substr(0, second);
        if (second != std::string_view::npos) {
            fields = fields.substr(second + 1);
            size_t third = fields.find('*');
            std::string_view path = fields.substr(0, third);
            // Only one trailing backslash is dropped from the path.
            if (!path.empty() && path.back() == '\\')
                path.remove_suffix(1);
            info.Path = path;
            if (third != std::string_view::npos)
                node->caption = fields.substr(third + 1);
        }
    }
    if (info.Kind == 'D')
        node->caption = diskName ? diskName(info.DiskId) : std::string();
    return node;
}

// Places nodes relative to the one placed before, as the file's levels say. The node
// placed before is always the last of its siblings, and so are its ancestors, so a
// sibling after one of them is appended.
class TreeBuilder {
public:
    explicit TreeBuilder(ThemesTree& tree) : tree_(tree) {}

    // False, with the node left to the caller, when the level skips one or more.
    bool place(std::unique_ptr<ThemesNode>& node, int level)
    {
        ThemesNode* parent = nullptr;
        // The first node goes to the top whatever level it states. So if its stated level is 2, a
        // following node at level 3 skips levels relative to 0 and is refused.
        if (previous_) {
            const int previousLevel = previous_->level();
            // For example, after a node at level 1: level 3 is refused, level 2 becomes its child,
            // level 1 its sibling and level 0 a top node.
            if (level > previousLevel + 1)
                return false;
            if (level == previousLevel + 1) {
                parent = previous_;
            } else {
                ThemesNode* sibling = previous_;
                // The walk climbs to the ancestor at the wanted level, and that ancestor's parent
                // becomes the new node's parent. A negative level climbs to the top and also
                // places the node at the top.
                while (sibling->parent && sibling->level() > level)
                    sibling = sibling->parent;
                parent = sibling->parent;
            }
        }
        previous_ = tree_.append(parent, std::move(node));
        return true;
    }

private:
    ThemesTree& tree_;
    ThemesNode* previous_ = nullptr;
};

void appendNode(std::string& out, const ThemesNode& node)
{
    const TNodeInfo& i = node.info;
    out += kNodeTag;
    // The level is recomputed from the tree, so the written levels always match the written order.
    out += std::to_string(node.level());
    out += ']';
    out += i.Kind;
    out += '*';
    out += i.DiskId;
    out += '*';
    out += i.Path;
    out += '*';
    out += node.caption;
    out += "\r\n";
    out += kListTag;
    out += std::to_string(i.ListId);
    out += "\r\n";
    out += kSizeTag;
    // Five values, each followed by a comma, then Number: the six fields readSizes reads back, in
    // the same order.
    for (std::int64_t value : {i.Size, i.OwnSize, static_cast<std::int64_t>(i.OwnCount),
                               static_cast<std::int64_t>(i.FileCount), static_cast<std::int64_t>(i.ListOffset)}) {
        out += std::to_string(value);
        out += ',';
    }
    out += std::to_string(i.Number);
    out += "\r\n";
}

} // namespace

ThemesTree parseThemesTree(std::string_view bytes, TreeDetail detail, const DiskNameLookup& diskName)
{
    ThemesTree tree;
    TreeBuilder builder(tree);
    // The record the number lines go to; a dropped node's record still takes them.
    std::unique_ptr<ThemesNode> dropped;
    TNodeInfo* current = nullptr;
    text::LineReader reader(bytes);
    std::string_view line;
    while (reader.next(line)) {
        // Node lines are trimmed but not cut. Only the text after a tag is cut to the maximum line
        // length.
        line = text::trimBlanks(line);
        if (size_t p = line.find(kNodeTag); p != std::string_view::npos) {
            std::string_view tail = line.substr(p + kNodeTag.size());
            size_t close = tail.find(']');
            // An unreadable level reads as 0.
            int level = text::parseInt32(tail.substr(0, close)).value_or(0);
            // Without a closing ']' the line has no fields and becomes an empty "F" node.
            std::string_view rest = close == std::string_view::npos ? std::string_view() : afterTag(tail, close + 1);
            auto node = readNodeLine(rest, diskName);
            // record is taken before place, which moves the node away on success. On failure the
            // node is kept in dropped, so record stays valid until the next dropped node replaces
            // it.
            TNodeInfo* record = &node->info;
            if (!builder.place(node, level))
                dropped = std::move(node);
            current = record;
        } else if (detail == TreeDetail::Structure || !current) {
            continue;
        } else if (size_t q = line.find(kListTag); q != std::string_view::npos) {
            // A missing or unreadable list id reads as 0, not -1.
            current->ListId = text::parseInt32(afterTag(line, q + kListTag.size())).value_or(0);
        } else if (size_t r = line.find(kSizeTag); r != std::string_view::npos) {
            readSizes(afterTag(line, r + kSizeTag.size()), *current);
        }
    }
    return tree;
}

std::string formatThemesTree(const ThemesTree& tree)
{
    std::string out;
    tree.forEach([&](ThemesNode& node) { appendNode(out, node); });
    return out;
}

ThemesTreeLoad loadThemesTree(const std::filesystem::path& dataFolder, TreeDetail detail,
                              const DiskNameLookup& diskName, bool createWhenMissing)
{
    ThemesTreeLoad load;
    const auto file = dataFolder / kTreeFileName;
    std::error_code ec;
    // If the existence check itself fails, loading goes on to the read, which then decides. Only a
    // file known to be absent counts as missing.
    if (!std::filesystem::exists(file, ec) && !ec) {
        // Creating an empty file is harmless to any other writer: it holds no nodes.
        load.status = createWhenMissing && store::writeFileAtomically(file, {}) ? TreeFileStatus::Created
                                                                                : TreeFileStatus::Missing;
        return load;
    }
    auto bytes = store::readWholeFile(file);
    // An unreadable file returns without setting the status, which keeps its default.
    if (!bytes)
        return load;
    // Parsing never fails. A malformed file gives whatever nodes could be placed.
    load.tree = parseThemesTree(*bytes, detail, diskName);
    load.status = TreeFileStatus::Loaded;
    return load;
}

bool saveThemesTree(const store::CatalogueLock& lock, const ThemesTree& tree, store::WriteError* error)
{
    // The file is written in the lock's data folder. Unlike UserCatalogue::Change::commit, this
    // frees no lists and updates no saved copy.
    const auto file = lock.dataFolder() / kTreeFileName;
    if (store::writeFileAtomically(file, formatThemesTree(tree)))
        return true;
    if (error)
        *error = store::writeErrorFromErrno(file);
    return false;
}

} // namespace verolith::catalogue
