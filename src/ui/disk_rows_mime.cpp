/*
 * Carries dragged disk rows as one UTF-8 text under kDiskRowsMimeType and finds them again in a
 * loaded disk's tree. The text has three lines: the disk id, the file numbers and the folder
 * numbers, with each list joined by commas. resolveDiskRows walks the tree breadth first and
 * collects the folder nodes and files whose numbers the rows name.
 */
#include "ui/disk_rows_mime.h"

#include <QStringList>

#include <algorithm>

namespace verolith::ui {
namespace {

QString joinNumbers(const std::vector<std::int32_t>& numbers)
{
    QStringList parts;
    for (std::int32_t n : numbers)
        parts << QString::number(n);
    return parts.join(u',');
}

std::vector<std::int32_t> splitNumbers(const QString& text)
{
    std::vector<std::int32_t> numbers;
    // Empty parts are skipped, so an empty line gives no numbers, and a part that is not an int is
    // dropped: "3,,x,7" gives 3 and 7.
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = part.toInt(&ok);
        if (ok)
            numbers.push_back(n);
    }
    return numbers;
}

} // namespace

QMimeData* encodeDiskRows(const DiskRows& rows)
{
    // The object is allocated with new, and the caller owns it.
    auto* data = new QMimeData;
    const QString text = QString::fromStdString(rows.diskId) + u'\n' + joinNumbers(rows.fileNumbers) + u'\n'
                         + joinNumbers(rows.folderNumbers);
    data->setData(QString::fromLatin1(kDiskRowsMimeType), text.toUtf8());
    return data;
}

std::optional<DiskRows> decodeDiskRows(const QMimeData* data)
{
    if (!data || !data->hasFormat(QString::fromLatin1(kDiskRowsMimeType)))
        return std::nullopt;
    const QStringList lines = QString::fromUtf8(data->data(QString::fromLatin1(kDiskRowsMimeType))).split(u'\n');
    // Empty number lists still leave three lines: files 3 and 7 with no folders encode as the id,
    // then "3,7", then an empty third line.
    if (lines.size() != 3 || lines[0].isEmpty())
        return std::nullopt;
    return DiskRows{lines[0].toStdString(), splitNumbers(lines[1]), splitNumbers(lines[2])};
}

catalogue::DiskSelection resolveDiskRows(const DiskRows& rows, const store::TDiskTree& tree, std::string diskName)
{
    catalogue::DiskSelection selection;
    selection.diskId = rows.diskId;
    selection.diskName = std::move(diskName);
    selection.diskFiles = &tree.files;
    std::vector<const store::TDiskTreeNode*> nodes;
    for (const auto& root : tree.roots)
        nodes.push_back(root.get());
    // An index loop is used rather than range-for because children are appended during the walk,
    // which may reallocate the vector; each appended node is reached later in the same loop.
    for (size_t i = 0; i < nodes.size(); ++i) {
        const store::TDiskTreeNode* node = nodes[i];
        for (const auto& child : node->children)
            nodes.push_back(child.get());
        if (std::find(rows.folderNumbers.begin(), rows.folderNumbers.end(), node->info.Number)
            != rows.folderNumbers.end())
            selection.folders.push_back(node);
        const auto& range = node->info.FileRange;
        // Both ends of the range are inclusive, so a range whose last is below its first holds no
        // file.
        for (std::int32_t f = range.first; f <= range.last; ++f) {
            const store::TCDFileInfo& file = tree.files[static_cast<size_t>(f)];
            if (std::find(rows.fileNumbers.begin(), rows.fileNumbers.end(), file.Number) == rows.fileNumbers.end())
                continue;
            // The dragged files all lie in the folder the list shows.
            if (!selection.folder)
                selection.folder = node;
            if (selection.folder == node)
                selection.files.push_back(&file);
        }
    }
    // Folders in the order the rows came.
    std::sort(selection.folders.begin(), selection.folders.end(), [&](auto* a, auto* b) {
        auto pos = [&](const store::TDiskTreeNode* n) {
            return std::find(rows.folderNumbers.begin(), rows.folderNumbers.end(), n->info.Number)
                   - rows.folderNumbers.begin();
        };
        return pos(a) < pos(b);
    });
    return selection;
}

} // namespace verolith::ui
