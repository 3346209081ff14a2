#pragma once
// The rows of the disk file list for one folder: its plain child folders first, in
// tree order and never re-sorted, then its archive children and its files sorted
// together by the list's column. Only the row order (8 bytes a row) is built; rows
// point into the loaded disk's tree and file list.

#include "store/listing_tree.h"
#include "store/sort_array.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace verolith::ui {

class FileTypeNames;

struct ListSort {
    int column = 0; // 0 name, 1 size, 2 type, 3 date
    bool descending = false;
};

class FolderListing {
public:
    struct Row {
        const store::TDiskTreeNode* node = nullptr; // a child folder or archive
        store::TCDFileInfo* file = nullptr;         // or a file of the folder
    };

    // Rebuilds the rows for a folder of the tree (none: no rows).
    void show(const store::TDiskTreeNode* folder, store::TDiskTree* tree, ListSort sort, FileTypeNames& types);
    void clear();

    int rowCount() const { return folderBoundary_ + static_cast<int>(sorted_.size()); }
    // Rows below it are the plain child folders.
    int folderBoundary() const { return folderBoundary_; }
    // An empty row for an index outside the rows.
    Row row(int r) const;
    QString caption(int r) const;
    // The row of a child folder or archive of the shown folder; -1 for any other node.
    int rowOf(const store::TDiskTreeNode* child) const;

    // The first row at or after `start` whose caption begins with the text, letter
    // case ignored, wrapping round to the top; `start` itself when nothing matches.
    int find(QStringView typed, int start) const;

private:
    void sortRows(ListSort sort, FileTypeNames& types);

    store::TDiskTree* tree_ = nullptr;
    std::vector<const store::TDiskTreeNode*> children_;
    int folderBoundary_ = 0;
    // (0, child index) or (1, file index).
    store::TSortArray sorted_;
};

} // namespace verolith::ui
