/*
 * Shows one set of search results. On the left is a tree of found nodes. On the right is a file
 * list in either a table or an icon view, both on one model and one selection model. In tree mode
 * the list shows the current node's rows. In list mode the tree is hidden and the list holds every
 * found file. treeFocus_ records whether the tree or the list was used last, and selection,
 * currentEntry and foundRowsData read from that side. results_ holds the shared results that both
 * models point into, so setResults detaches the models before the old results are let go.
 */
#include "ui/search_results_page.h"

#include "store/listing_lookup.h"
#include "ui/file_item_delegate.h"
#include "ui/file_list_model.h"
#include "ui/found_list_model.h"
#include "ui/found_tree_model.h"
#include "ui/properties_dialog.h"

#include <QHeaderView>
#include <QSet>
#include <QSplitter>
#include <QStackedWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace verolith::ui {

SearchResultsPage::SearchResultsPage(std::filesystem::path dataFolder, IconLibrary& icons, FileTypeNames& types,
                                     QWidget* parent)
    : QWidget(parent), dataFolder_(std::move(dataFolder)),
      images_(dataFolder_,
              [this](const std::string& id) { return disks_ ? store::findDiskById(*disks_, id) : nullptr; }),
      treeModel_(std::make_unique<FoundTreeModel>(icons)),
      listModel_(std::make_unique<FoundListModel>(icons, types, tiles_))
{
    setObjectName(QStringLiteral("SheetSearch"));
    listModel_->setImagesLookup([this](const std::string& id) { return images_.of(id); });
    // Typed letters build up in typeAhead_, and the whole text so far is searched for.
    hooks_.search = [this](const QString& typed) { searchTyped(typeAhead_.add(typed)); };
    hooks_.up = [this] { goToParent(); };
    hooks_.enter = [this] { activateRow(listView_->currentIndex().row()); };
    hooks_.drag = [this] { emit dragRequested(); };

    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName(QStringLiteral("MainFound_Panel"));
    splitter_->setChildrenCollapsible(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(splitter_);

    treePanel_ = new QWidget(splitter_);
    treePanel_->setObjectName(QStringLiteral("FoundTree_Panel"));
    treePanel_->setMinimumWidth(120);
    treeView_ = new QTreeView(treePanel_);
    treeView_->setObjectName(QStringLiteral("FoundTree"));
    treeView_->setHeaderHidden(true);
    treeView_->setModel(treeModel_.get());
    treeView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    treeView_->setExpandsOnDoubleClick(false);
    auto* treeLayout = new QVBoxLayout(treePanel_);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeLayout->addWidget(treeView_);

    filesSplitter_ = new QSplitter(Qt::Vertical, splitter_);
    filesSplitter_->setObjectName(QStringLiteral("FoundFiles_Panel"));
    filesSplitter_->setChildrenCollapsible(false);
    listStack_ = new QStackedWidget(filesSplitter_);
    listView_ = new FileGridView(hooks_, listStack_);
    listView_->setObjectName(QStringLiteral("FilesView"));
    listView_->setModel(listModel_.get());
    listView_->setShowGrid(false);
    listView_->setWordWrap(false);
    listView_->setTabKeyNavigation(false);
    listView_->verticalHeader()->hide();
    listView_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are the font's height plus 4 pixels, fixed so every row has the same height.
    listView_->verticalHeader()->setDefaultSectionSize(listView_->fontMetrics().height() + 4);
    listView_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    listView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listView_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    listView_->horizontalHeader()->setSectionsClickable(true);
    listView_->horizontalHeader()->setSortIndicatorShown(true);
    listView_->horizontalHeader()->setStretchLastSection(false);
    listView_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    listView_->horizontalHeader()->setHighlightSections(false);
    tableDelegate_ = new FileItemDelegate(listView_);
    listView_->setItemDelegate(tableDelegate_);
    listStack_->addWidget(listView_);
    iconView_ = new FileIconView(hooks_, listStack_);
    iconView_->setObjectName(QStringLiteral("FilesViewIcons"));
    iconView_->setModel(listModel_.get());
    // The icon view uses the table's selection model. Selection and current row carry over between
    // styles, and all reads go through listView_.
    iconView_->setSelectionModel(listView_->selectionModel());
    iconView_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    iconView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    iconView_->setUniformItemSizes(true);
    // A million results are laid out a batch at a time, the window answering between.
    iconView_->setLayoutMode(QListView::Batched);
    iconView_->setBatchSize(2000);
    iconDelegate_ = new FileItemDelegate(iconView_);
    iconView_->setItemDelegate(iconDelegate_);
    listStack_->addWidget(iconView_);
    // Rows go out to other programs as files, and onto the user's catalogue.
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(listView_), static_cast<QAbstractItemView*>(iconView_)}) {
        view->setDragEnabled(true);
        view->setDragDropMode(QAbstractItemView::DragOnly);
    }
    // A resized icon viewport changes how many thumbnail tiles fit.
    connect(iconView_, &FileIconView::viewportResized, this, &SearchResultsPage::updateTileCapacity);
    filesSplitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({232, 600});

    // Moving in the tree refills the list and marks the tree as the side in use.
    connect(treeView_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                showNode(current);
                treeFocus_ = true;
                emit currentEntryChanged();
            });
    // A double click on a node opens its folder on the disk page. A node with no disk above it is
    // ignored.
    connect(treeView_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (const FoundNode* node = treeModel_->node(index))
            if (const FoundNode* disk = diskNodeOf(node))
                emit openOnDiskPage(disk->diskId, nodePath(*node), {});
    });
    connect(listView_->horizontalHeader(), &QHeaderView::sectionClicked, this, &SearchResultsPage::sortByColumn);
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(listView_), static_cast<QAbstractItemView*>(iconView_)})
        connect(view, &QAbstractItemView::doubleClicked, this,
                [this](const QModelIndex& index) { activateRow(index.row()); });
    // Moving in the list marks the list as the side in use.
    connect(listView_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        treeFocus_ = false;
        emit currentEntryChanged();
    });
    connect(listView_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { emit selectionCountChanged(selectedCount()); });
    connect(listModel_.get(), &QAbstractItemModel::modelReset, this,
            [this] { emit selectionCountChanged(selectedCount()); });
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(treeView_), static_cast<QAbstractItemView*>(listView_),
          static_cast<QAbstractItemView*>(iconView_)}) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint& pos) { showFilesMenu(view, pos); });
    }
}

void SearchResultsPage::showFilesMenu(QAbstractItemView* view, const QPoint& pos)
{
    // The index under the click decides the menu's target; over empty space there is none.
    const QModelIndex index = view->indexAt(pos);
    // Over empty space no menu opens.
    if (!index.isValid())
        return;
    if (view == treeView_) {
        // A right click on a node selects it first.
        treeView_->setCurrentIndex(index);
    } else if (!view->selectionModel()->isSelected(index)) {
        view->setCurrentIndex(index);
    } else {
        view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    }
    view->setFocus();
    noteFocus(view == treeView_);
    emit filesMenuRequested(view->viewport()->mapToGlobal(pos));
}

SearchResultsPage::~SearchResultsPage()
{
    // The views go before the models they show.
    delete splitter_;
}

void SearchResultsPage::setResults(std::shared_ptr<FoundResults> results, const store::DiskList& disks)
{
    // Both models are detached first, so neither points into the old results once results_ is
    // replaced.
    treeModel_->setTree(nullptr);
    listModel_->setResults(nullptr, disks);
    disks_ = &disks;
    images_.clear();
    results_ = std::move(results);
    if (!results_)
        return;
    treeModel_->setTree(&results_->tree);
    listModel_->setResults(results_.get(), disks);
    // The disks open one level: their folders in sight.
    if (results_->tree.roots.size() <= 100)
        treeView_->expandToDepth(0);
    // Reapplying the mode fills the list from the new results and resets the sort column.
    setListMode(listMode_);
}

bool SearchResultsPage::hasResults() const { return results_ && !results_->files.empty(); }

void SearchResultsPage::setListMode(bool list)
{
    listMode_ = list;
    // The column goes back to 0 but the direction is kept. In list mode, a kept descending order
    // is applied again to column 0.
    sort_.column = 0;
    // Repaints are held off while widths, visibility and rows change together.
    setUpdatesEnabled(false);
    treePanel_->setVisible(!list);
    if (list) {
        listModel_->showList();
        listView_->setColumnWidth(FoundListModel::DiskColumn, 100);
        listView_->setColumnWidth(FoundListModel::NameColumn, 200);
        listView_->setColumnWidth(FoundListModel::FolderColumn, 237);
        listView_->setColumnWidth(FoundListModel::TypeColumn, 100);
        listView_->setColumnWidth(FoundListModel::SizeColumn, 85);
        listView_->setColumnWidth(FoundListModel::DateColumn, 100);
        if (sort_.descending)
            listModel_->sortList(0, true, false);
    } else {
        listView_->setColumnWidth(0, 200);
        listView_->setColumnWidth(1, 100);
        listView_->setColumnWidth(2, 130);
        listView_->setColumnWidth(3, 100);
        const QModelIndex first = treeModel_->index(0, 0);
        // Selecting the first node fills the list through currentChanged. When it is already
        // current or missing, that signal would not fire, so the list is filled directly.
        if (first.isValid() && treeView_->currentIndex() != first)
            treeView_->setCurrentIndex(first);
        else
            showNode(treeView_->currentIndex());
    }
    // The column that gives the icon captions differs between the two modes.
    iconView_->setModelColumn(listModel_->captionColumn());
    setSortIndicator();
    setUpdatesEnabled(true);
    emit currentEntryChanged();
}

void SearchResultsPage::setSortIndicator()
{
    listView_->horizontalHeader()->setSortIndicator(sort_.column,
                                                    sort_.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void SearchResultsPage::showNode(const QModelIndex& index)
{
    if (listMode_)
        return;
    // sort_ is passed along, so each node opened shows its rows in the chosen order.
    listModel_->showNode(treeModel_->node(index), sort_);
    listView_->scrollToTop();
    iconView_->scrollToTop();
}

void SearchResultsPage::sortByColumn(int column)
{
    if (!results_)
        return;
    // A second click on the same column flips the direction; a new column starts ascending. So
    // Name clicked twice gives ascending, then descending. In list mode, same tells the model the
    // column is unchanged.
    const bool same = column == sort_.column;
    if (same)
        sort_.descending = !sort_.descending;
    else
        sort_ = {column, false};
    setSortIndicator();
    if (listMode_) {
        listModel_->sortList(column, sort_.descending, same);
        return;
    }
    treeModel_->sort(sort_.column, sort_.descending);
    showNode(treeView_->currentIndex());
}

void SearchResultsPage::searchTyped(const QString& text)
{
    // The search starts at the current row, or at row 0 when there is none.
    const int start = std::max(listView_->currentIndex().row(), 0);
    const int found = listModel_->find(text, start);
    // When find returns the start row and that row does not start with the text, nothing matched,
    // and the cursor stays where it is. Typing "re" on a row named "report" returns that row and
    // keeps it selected.
    if (found == start
        && !listModel_->index(found, listMode_ ? FoundListModel::NameColumn : 0)
                .data()
                .toString()
                .startsWith(text, Qt::CaseInsensitive))
        return;
    const QModelIndex index = listModel_->index(found, 0);
    listView_->selectionModel()->setCurrentIndex(index,
                                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    activeListView()->scrollTo(index);
}

void SearchResultsPage::goToParent()
{
    if (listMode_)
        return;
    // Only a node with a parent can go up.
    const FoundNode* node = treeModel_->node(treeView_->currentIndex());
    if (!node || !node->parent)
        return;
    // The parent becomes current first, which refills the list. Only then can the former child's
    // row be found in it, and the cursor is put there.
    treeView_->setCurrentIndex(treeModel_->indexOf(node->parent));
    const int row = listModel_->rowOfChild(node);
    if (row >= 0)
        listView_->setCurrentIndex(listModel_->index(row, 0));
}

void SearchResultsPage::activateRow(int row)
{
    // A folder row opens that node in the tree. A file row marks the list side and is reported for
    // the owner to open.
    const FoundListModel::Row found = listModel_->rowAt(row);
    if (found.node) {
        const QModelIndex index = treeModel_->indexOf(found.node);
        treeView_->setCurrentIndex(index);
        treeView_->scrollTo(index);
    } else if (found.file) {
        treeFocus_ = false;
        emit fileRowActivated();
    }
}

void SearchResultsPage::noteFocus(bool tree)
{
    // currentEntryChanged goes out only when the side actually changes.
    if (treeFocus_ == tree)
        return;
    treeFocus_ = tree;
    emit currentEntryChanged();
}

bool SearchResultsPage::owns(const QWidget* widget) const
{
    return widget == treeView_ || widget == listView_ || widget == iconView_;
}

int SearchResultsPage::selectedCount() const
{
    // selectedIndexes has one index per selected cell, so rows are counted once each. For example,
    // 3 rows of 6 columns give 18 indexes and a count of 3.
    QSet<int> rows;
    for (const QModelIndex& index : listView_->selectionModel()->selectedIndexes())
        rows.insert(index.row());
    return static_cast<int>(rows.size());
}

QWidget* SearchResultsPage::panel() const { return splitter_; }

void SearchResultsPage::restorePanel()
{
    // panel() lets another widget hold the splitter for a time. This puts it back under this
    // page's layout, or does nothing when it is already there.
    if (splitter_->parentWidget() == this)
        return;
    layout()->addWidget(splitter_);
    splitter_->show();
}

void SearchResultsPage::setDragSource(bool on)
{
    // The tree drags only when asked; the table and icon views are set to drag in the constructor.
    treeView_->setDragEnabled(on);
    treeView_->setDragDropMode(on ? QAbstractItemView::DragOnly : QAbstractItemView::NoDragDrop);
}

QMimeData* SearchResultsPage::foundRowsData() const
{
    // From the tree, the data is the current node. From the list, it is the selected rows, or the
    // current row when none is selected.
    if (treeFocus_ && !listMode_)
        return treeModel_->mimeData({treeView_->currentIndex()});
    QModelIndexList rows = selectedRowIndexes();
    if (rows.isEmpty() && listView_->currentIndex().isValid())
        rows.append(listView_->currentIndex());
    return listModel_->mimeData(rows);
}

void SearchResultsPage::disksChanged()
{
    // The disk list changed, so cached images and thumbnail tiles are dropped and redrawn on
    // demand.
    images_.clear();
    tiles_.reset();
    activeListView()->viewport()->update();
}

QAbstractItemView* SearchResultsPage::activeListView() const
{
    return style_ == ViewStyle::Table ? static_cast<QAbstractItemView*>(listView_)
                                      : static_cast<QAbstractItemView*>(iconView_);
}

void SearchResultsPage::setViewStyle(ViewStyle style)
{
    style_ = style;
    listModel_->setIconStyle(style != ViewStyle::Table);
    listModel_->setLargeIcons(style == ViewStyle::LargeIcons);
    // The table needs only to be shown. The icon styles first reapply the view look, caption
    // column and tile capacity, then lay out again.
    if (style == ViewStyle::Table) {
        listStack_->setCurrentWidget(listView_);
        return;
    }
    applyIconViewStyle(*iconView_, *iconDelegate_, style, thumbnailSide_);
    iconView_->setModelColumn(listModel_->captionColumn());
    updateTileCapacity();
    listStack_->setCurrentWidget(iconView_);
    iconView_->doItemsLayout();
}

void SearchResultsPage::setThumbnailSide(int side, bool interpolate)
{
    thumbnailSide_ = side;
    listModel_->setThumbnailSide(side, interpolate);
    // A new side is applied to the view only when thumbnails are showing; the model takes it
    // either way.
    if (style_ == ViewStyle::Thumbnails)
        setViewStyle(style_);
}

void SearchResultsPage::setListLook(bool grid, bool twoColor, bool rowSelect)
{
    tableDelegate_->setGridLines(grid);
    tableDelegate_->setTwoColorMode(twoColor);
    iconDelegate_->setTwoColorMode(twoColor);
    // With row selection off, single cells can be selected.
    listView_->setSelectionBehavior(rowSelect ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    activeListView()->viewport()->update();
}

QModelIndexList SearchResultsPage::selectedRowIndexes() const
{
    // One column-0 index per selected row, in the order the selection gives, with repeats dropped.
    QModelIndexList rows;
    QSet<int> seen;
    for (const QModelIndex& index : listView_->selectionModel()->selectedIndexes())
        if (!seen.contains(index.row())) {
            seen.insert(index.row());
            rows.append(index.siblingAtColumn(0));
        }
    return rows;
}

void SearchResultsPage::updateTileCapacity()
{
    // Tiles are sized only while thumbnails show.
    if (style_ == ViewStyle::Thumbnails)
        tiles_.resize(iconView_->viewport()->size(), thumbnailSide_);
}

namespace {

std::int64_t sizeBelow(const FoundNode& node, const std::vector<store::TFileInfo>& files)
{
    std::int64_t size = 0;
    // Adds the sizes of files first to end-1, then every child's total. For example, a range of
    // three files of 1, 2 and 3 bytes plus a child totalling 4 gives 10.
    if (node.hasRange())
        for (std::int32_t p = node.first; p < node.end; ++p)
            size += files[static_cast<size_t>(p)].Size;
    for (const auto& child : node.children)
        size += sizeBelow(*child, files);
    return size;
}

std::int64_t nodesBelow(const FoundNode& node)
{
    std::int64_t count = 0;
    // Counts descendants, not the node itself. Two children, one of which has a child, give 3.
    for (const auto& child : node.children)
        count += 1 + nodesBelow(*child);
    return count;
}

} // namespace

SelectedObject SearchResultsPage::folderObject(const FoundNode& node) const
{
    const FoundNode* disk = diskNodeOf(&node);
    SelectedObject object;
    object.info.DiskId = disk->diskId;
    object.info.Path.assign(1, '\\');
    // A disk node stands for the disk's root: path "\" and the disk id as its name.
    if (node.diskNode) {
        // The disk's root, named by its id as result paths are.
        object.info.Name = object.info.Path + disk->diskId;
        return object;
    }
    // Archive nodes keep their bare name; folders get a leading backslash.
    object.info.Name = node.archive ? node.name : object.info.Path + node.name;
    const std::vector<std::string> parentNames = nodeNames(*node.parent);
    // The parent's names are joined after the leading backslash, so names a and b give the path
    // "\a\b".
    for (size_t i = 0; i < parentNames.size(); ++i)
        object.info.Path.append(i == 0 ? "" : "\\").append(parentNames[i]);
    if (results_)
        object.info.Size = sizeBelow(node, results_->files);
    object.info.Number = store::findFolderLine(dataFolder_, disk->diskId, nodeNames(node));
    object.archive = node.archive;
    return object;
}

std::optional<store::TFileInfo> SearchResultsPage::selectedFolder() const
{
    if (listMode_)
        return std::nullopt;
    const FoundNode* node = treeModel_->node(treeView_->currentIndex());
    // Only tree mode has a selected folder. A group node is not a folder, so it gives none.
    if (!node || node->groupNode)
        return std::nullopt;
    return folderObject(*node).info;
}

FileSelection SearchResultsPage::selection(std::string& diskNodeId) const
{
    FileSelection selection;
    diskNodeId.clear();
    if (!results_)
        return selection;
    // A folder adds its object, its found files, and itself plus every node below it.
    auto addFolder = [&](const FoundNode& node) {
        selection.objects.push_back(folderObject(node));
        selection.files += resultsBelow(node);
        selection.folders += 1 + nodesBelow(node);
    };
    // From the tree, a disk node returns only its id through diskNodeOf and adds no objects. A
    // group node gives an empty selection.
    if (treeFocus_ && !listMode_) {
        const FoundNode* node = treeModel_->node(treeView_->currentIndex());
        if (node && node->diskNode)
            diskNodeId = node->diskId;
        else if (node && !node->groupNode)
            addFolder(*node);
        return selection;
    }
    QSet<int> rows;
    for (const QModelIndex& index : selectedRowIndexes())
        rows.insert(index.row());
    if (rows.isEmpty() && listView_->currentIndex().isValid())
        rows.insert(listView_->currentIndex().row());
    std::vector<int> ordered(rows.begin(), rows.end());
    // Rows go in ascending order, whatever order they were selected in.
    std::sort(ordered.begin(), ordered.end());
    for (int r : ordered) {
        const FoundListModel::Row row = listModel_->rowAt(r);
        if (row.node) {
            addFolder(*row.node);
        } else if (row.file) {
            // Object paths start with the disk's root folder, as the disk page gives
            // them; a result's path starts below it.
            SelectedObject object{*row.file, false};
            // A file with disk id X and path "\a" gets the path "\X\a".
            object.info.Path = "\\" + row.file->DiskId + row.file->Path;
            selection.objects.push_back(std::move(object));
            ++selection.files;
        }
    }
    return selection;
}

FoundEntry SearchResultsPage::currentEntry() const
{
    FoundEntry entry;
    // A node with no disk above it leaves the entry empty.
    auto folder = [this, &entry](const FoundNode* node) {
        const FoundNode* disk = diskNodeOf(node);
        if (!disk)
            return;
        entry.diskId = disk->diskId;
        entry.number = store::findFolderLine(dataFolder_, disk->diskId, nodeNames(*node));
    };
    if (treeFocus_ && !listMode_) {
        if (const FoundNode* node = treeModel_->node(treeView_->currentIndex()))
            folder(node);
        return entry;
    }
    const FoundListModel::Row row = listModel_->rowAt(listView_->currentIndex().row());
    // A file row gives its own disk and number. A folder row is looked up as a folder of its disk.
    if (row.file) {
        entry.diskId = row.file->DiskId;
        entry.number = row.file->Number;
    } else if (row.node) {
        folder(row.node);
    }
    return entry;
}

} // namespace verolith::ui
