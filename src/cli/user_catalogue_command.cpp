// "catalogue": the user's own catalogue tree, and "catalogue ls NODE": the files of one
// of its nodes. Read-only: a missing "Tree.tre" is an empty catalogue.

#include "cli/commands.h"

#include "catalogue/node_files.h"
#include "catalogue/node_moves.h"
#include "catalogue/tree_file.h"
#include "cli/output_record.h"
#include "text/datetime.h"
#include "text/fields.h"

#include <iostream>
#include <memory>

namespace verolith::cli {
namespace {

// The disk list is read first so the tree loader can turn a node's disk id into that disk's name.
// An id missing from the list gives an empty name.
std::optional<catalogue::ThemesTree> readTree(const CatalogueAccess& access)
{
    std::string error;
    auto disks = readDiskList(access, error);
    if (!disks) {
        std::cerr << error << '\n';
        return std::nullopt;
    }
    auto name = [&](std::string_view id) {
        const store::TCDInfo* disk = store::findDiskById(*disks, id);
        return disk ? disk->Name : std::string();
    };
    auto load = catalogue::loadThemesTree(access.dataFolder, catalogue::TreeDetail::Full, name, false);
    // Only a failed read is an error. Any other load status goes on with the tree as loaded.
    if (load.status == catalogue::TreeFileStatus::ReadFailed) {
        std::cerr << "Не удалось прочитать каталог " << catalogue::kTreeFileName << '\n';
        return std::nullopt;
    }
    // Folder sizes and file counts are recomputed over the loaded tree before anything prints
    // them.
    catalogue::recomputeFolderTotals(load.tree);
    return std::move(load.tree);
}

int printTree(const CatalogueAccess& access, bool json)
{
    auto tree = readTree(access);
    if (!tree)
        return 1;
    std::string out;
    // There is one record per node, in the order forEach visits them. The kind is printed as a
    // one-character word.
    tree->forEach([&](catalogue::ThemesNode& node) {
        OutputRecord(out, json)
            .number("level", node.level())
            .word("kind", std::string(1, node.kind()))
            .text("caption", node.caption)
            .text("disk", node.info.DiskId)
            .text("path", node.info.Path)
            .number("size", node.info.Size)
            .number("files", node.info.FileCount)
            .end();
    });
    std::cout << out;
    return 0;
}

int printNodeFiles(const CatalogueAccess& access, const std::string& nodePath, bool json)
{
    auto tree = readTree(access);
    if (!tree)
        return 1;
    std::vector<std::string> captions;
    // Empty pieces are dropped, so "A//B/" finds the same node as "A/B". Each caption is turned
    // into stored text before it is matched. A path such as "/" leaves no captions and reports the
    // node as not found.
    for (std::string_view piece : text::splitFields(nodePath, '/'))
        if (!piece.empty())
            captions.push_back(storedArgument(piece));
    catalogue::ThemesNode* node = captions.empty() ? nullptr : catalogue::findNodeByCaptions(*tree, captions);
    if (!node) {
        std::cerr << "Узел каталога не найден: " << printableArgument(nodePath) << '\n';
        return 1;
    }
    std::string out;
    for (const auto& file : catalogue::readNodeFiles(access.dataFolder, *node)) {
        OutputRecord(out, json)
            .word("kind", "F")
            .number("number", file.Number)
            .text("name", file.Name)
            .number("size", file.Size)
            .text("date", text::formatDateTime(file.Date))
            .text("disk", file.DiskId)
            .text("path", file.Path)
            .end();
    }
    std::cout << out;
    return 0;
}

} // namespace

void addUserCatalogueCommands(CLI::App& app, CommandContext& context)
{
    auto json = std::make_shared<bool>(false);
    auto* tree = app.add_subcommand("catalogue", "print the user's own catalogue tree, one node per line");
    addJsonFlag(*tree, *json);
    // "ls" is optional, and at most one subcommand may follow "catalogue".
    tree->require_subcommand(0, 1);

    auto node = std::make_shared<std::string>();
    auto* ls = tree->add_subcommand("ls", "list the files of one node of the user's catalogue");
    ls->add_option("NODE", *node, "captions from the top down joined by \"/\"")->required();
    // Both commands set the same bool, so --json works whether it is given before or after "ls".
    addJsonFlag(*ls, *json);
    ls->callback([&context, node, json] {
        context.action = [node, json](const CatalogueAccess& c) { return printNodeFiles(c, *node, *json); };
    });
    // This callback also runs when "ls" was given. The check keeps the ls action in place instead
    // of replacing it with the tree listing.
    tree->callback([&context, ls, json] {
        if (ls->parsed())
            return;
        context.action = [json](const CatalogueAccess& c) { return printTree(c, *json); };
    });
}

} // namespace verolith::cli
