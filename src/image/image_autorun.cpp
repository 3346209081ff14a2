/*
 * Finds "autorun.inf" in the image's root and reads it up to the autorun size limit. It then
 * parses the icon entry and walks that entry's path one component at a time through the image
 * tree, each component matched without regard to case. The icons come from the file found at the
 * end. A miss at any step gives an empty pair.
 */
#include "image/image_autorun.h"

#include "extract/pe_resources.h"
#include "extract/stored_icons.h"
#include "image/image_file_view.h"
#include "store/path_case.h"

namespace verolith::image {
namespace {

// Chosen as on a mounted disc, whatever the image's directory order.
std::optional<ImageEntry> childIgnoringCase(const ImageTree& tree, const ImageEntry& folder, const std::string& name)
{
    std::vector<ImageEntry> entries;
    // A folder read error is ignored; whatever entries were read are still matched.
    static_cast<void>(tree.readFolder(folder, entries));
    store::NameIgnoringCase match(name);
    for (const ImageEntry& e : entries)
        match.offer(e.name);
    // Returns the entry whose name equals the chosen name exactly.
    for (ImageEntry& e : entries)
        if (match.chosen() && e.name == *match.chosen())
            return std::move(e);
    return std::nullopt;
}

posix::ReadOnlyFile openEntry(const std::shared_ptr<const DiscImage>& image, const ImageEntry& entry)
{
    return posix::ReadOnlyFile(std::make_shared<ImageFileView>(image, image->blocks(), entry.extents, entry.size));
}

} // namespace

extract::IconPair imageAutorunIcons(const std::shared_ptr<const DiscImage>& image)
{
    const ImageTree& tree = image->tree();
    auto autorun = childIgnoringCase(tree, tree.root(), "autorun.inf");
    std::string text;
    if (!autorun || autorun->isFolder || !openEntry(image, *autorun).readUpTo(0, extract::kMaxAutorunSize, text))
        return {};
    auto icon = extract::parseAutorunIcon(text);
    if (!icon)
        return {};
    const std::vector<std::string> components = extract::mediumPathComponents(icon->file);
    // An icon path with no components finds nothing.
    std::optional<ImageEntry> found = components.empty() ? std::nullopt : std::optional<ImageEntry>(tree.root());
    // As deep as the path goes: a folder pointing back at its parent cannot loop.
    for (const std::string& component : components) {
        // A file met partway along the path ends the search.
        if (!found || !found->isFolder)
            return {};
        found = childIgnoringCase(tree, *found, component);
    }
    if (!found || found->isFolder)
        return {};
    posix::ReadOnlyFile file = openEntry(image, *found);
    return extract::extractIcons(extract::FileSource(file), icon->index);
}

} // namespace verolith::image
