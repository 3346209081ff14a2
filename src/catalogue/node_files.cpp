/*
 * Reads the file records a catalogue node shows and finds a node from a path of captions. Folder
 * kinds read their stored list. Links go to the disk listing through store::readFolderFiles. The
 * caption search checks one tree level per caption and descends only into the match it finds.
 */
#include "catalogue/node_files.h"

#include "catalogue/stored_list.h"
#include "store/listing_lookup.h"
#include "text/catalogue_name.h"
#include "text/codepage.h"

namespace verolith::catalogue {

std::vector<store::TFileInfo> readNodeFiles(const std::filesystem::path& dataFolder, ThemesNode& node)
{
    if (isFolderKind(node.kind()))
        return readStoredList(dataFolder, node.info.ListId);
    std::vector<store::TFileInfo> files;
    // A link that counts no files is not looked up. If the lookup fails, whatever was gathered is
    // dropped, so the caller gets an empty list.
    if (node.info.FileCount != 0 && !store::readFolderFiles(dataFolder, node.info, files))
        files.clear();
    return files;
}

ThemesNode* findNodeByCaptions(const ThemesTree& tree, const std::vector<std::string>& captions)
{
    const std::vector<std::unique_ptr<ThemesNode>>* level = &tree.roots;
    ThemesNode* found = nullptr;
    for (const std::string& caption : captions) {
        found = nullptr;
        for (const auto& node : *level) {
            // Each caption is compared in its current stored form. The first match at each level
            // wins, so a same-named sibling further along is never searched.
            if (text::equalsIgnoreCase(text::currentStoredForm(node->caption), caption)) {
                found = node.get();
                break;
            }
        }
        if (!found)
            return nullptr;
        level = &found->children;
    }
    return found;
}

} // namespace verolith::catalogue
