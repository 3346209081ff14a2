/*
 * Encodes dragged result rows as Latin-1 text of three lines and decodes them back. The lines are
 * the tree serial, the result positions joined by commas, and the node indexes in foundTreeOrder's
 * preorder joined by commas. decodeFoundRows rejects any other shape, a negative or unparsable
 * number, or rows naming nothing. resolveFoundRows then checks the serial and copies the named
 * results and each named node's subtree.
 */
#include "ui/found_rows_mime.h"

#include <QStringList>

namespace verolith::ui {
namespace {

QString joinNumbers(const std::vector<std::int32_t>& numbers)
{
    QStringList parts;
    for (std::int32_t n : numbers)
        parts << QString::number(n);
    return parts.join(u',');
}

std::optional<std::vector<std::int32_t>> splitNumbers(const QString& text)
{
    std::vector<std::int32_t> numbers;
    // Empty parts are skipped, so an empty line gives an empty list and "1,,2" gives 1 and 2.
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = part.toInt(&ok);
        if (!ok || n < 0)
            return std::nullopt;
        numbers.push_back(n);
    }
    return numbers;
}

catalogue::FoundFolder folderOf(const FoundNode& node, const std::vector<store::TFileInfo>& files)
{
    catalogue::FoundFolder folder;
    folder.caption = node.name;
    // An archive shows its type's icon: it becomes a copied archive.
    folder.archive = node.archive;
    // The range is also clipped to the records that exist.
    if (node.hasRange())
        for (std::int32_t p = node.first; p < node.end && static_cast<size_t>(p) < files.size(); ++p)
            folder.files.push_back(files[static_cast<size_t>(p)]);
    for (const auto& child : node.children)
        folder.children.push_back(folderOf(*child, files));
    return folder;
}

} // namespace

std::vector<const FoundNode*> foundTreeOrder(const FoundTree& tree)
{
    std::vector<const FoundNode*> nodes;
    std::vector<const FoundNode*> stack;
    // Roots and children are pushed in reverse so that the first of each is popped first, which
    // gives a depth-first preorder. Roots A with children B and C, then D, come out as A, B, C, D.
    for (auto it = tree.roots.rbegin(); it != tree.roots.rend(); ++it)
        stack.push_back(it->get());
    while (!stack.empty()) {
        const FoundNode* node = stack.back();
        stack.pop_back();
        nodes.push_back(node);
        for (auto it = node->children.rbegin(); it != node->children.rend(); ++it)
            stack.push_back(it->get());
    }
    return nodes;
}

QMimeData* encodeFoundRows(const FoundRows& rows)
{
    auto* data = new QMimeData;
    const QString text =
        QString::number(rows.results) + u'\n' + joinNumbers(rows.positions) + u'\n' + joinNumbers(rows.nodes);
    data->setData(QString::fromLatin1(kFoundRowsMimeType), text.toLatin1());
    return data;
}

std::optional<FoundRows> decodeFoundRows(const QMimeData* data)
{
    if (!data || !data->hasFormat(QString::fromLatin1(kFoundRowsMimeType)))
        return std::nullopt;
    const QStringList lines = QString::fromLatin1(data->data(QString::fromLatin1(kFoundRowsMimeType))).split(u'\n');
    // Encoding always writes two newlines, so an empty list still leaves its line.
    if (lines.size() != 3)
        return std::nullopt;
    bool ok = false;
    const std::uint64_t serial = lines[0].toULongLong(&ok);
    auto positions = splitNumbers(lines[1]);
    auto nodes = splitNumbers(lines[2]);
    if (!ok || !positions || !nodes || (positions->empty() && nodes->empty()))
        return std::nullopt;
    return FoundRows{serial, std::move(*positions), std::move(*nodes)};
}

std::optional<FoundDrop> resolveFoundRows(const FoundRows& rows, const FoundResults& results)
{
    // Rows of results that a later search replaced take nothing.
    if (rows.results != results.tree.serial)
        return std::nullopt;
    FoundDrop drop;
    for (std::int32_t p : rows.positions)
        if (static_cast<size_t>(p) < results.files.size())
            drop.files.push_back(results.files[static_cast<size_t>(p)]);
    // The serial matched, so this is the same tree and order the sender indexed.
    const std::vector<const FoundNode*> order = foundTreeOrder(results.tree);
    for (std::int32_t n : rows.nodes)
        if (static_cast<size_t>(n) < order.size())
            drop.folders.push_back(folderOf(*order[static_cast<size_t>(n)], results.files));
    if (drop.files.empty() && drop.folders.empty())
        return std::nullopt;
    return drop;
}

} // namespace verolith::ui
