/*
 * Three tabs of places to search: the disks of a chosen group, the folders of the loaded disk, and
 * the nodes of the user's catalogue. Each page's check model, the group box and tab switches all
 * lead to checksChanged, which the owner uses to recount. prepare refreshes the pages only when
 * needed. The disk list is copied again when the shared DiskListState copy round moves. The
 * catalogue is copied again when its revision or shape differs. prepare then checks the selected
 * folder or node and shows the asked-for tab, falling back to Disks when that tab has nothing.
 * scope() reads only the tab shown.
 */
#include "ui/search_places.h"

#include "catalogue/user_catalogue.h"
#include "store/disk_list.h"
#include "store/settings.h"
#include "text/catalogue_name.h"
#include "ui/disk_list_model.h"
#include "ui/disk_list_sort_model.h"
#include "ui/disk_list_state.h"
#include "ui/file_item_delegate.h"
#include "ui/folder_check_model.h"
#include "ui/themes_check_model.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace verolith::ui {

namespace {

// The same nodes in the same order: positions of the one stand for the other's.
bool sameShape(const catalogue::ThemesTree& a, const catalogue::ThemesTree& b)
{
    // Nodes are compared pairwise in preorder on kind, level, caption and path. Trees of different
    // sizes differ at once. A sort that swaps two sibling links keeps the size but puts a
    // different caption at the same position, so the result is false.
    const auto left = a.preorder();
    const auto right = b.preorder();
    if (left.size() != right.size())
        return false;
    for (size_t i = 0; i < left.size(); ++i)
        if (left[i]->kind() != right[i]->kind() || left[i]->level() != right[i]->level()
            || left[i]->caption != right[i]->caption || left[i]->info.Path != right[i]->info.Path)
            return false;
    return true;
}

} // namespace

SearchPlaces::SearchPlaces(const SearchDialogContext& context, QWidget* parent) : QTabWidget(parent), context_(context)
{
    setObjectName(QStringLiteral("SelectData_PageControl"));
    addTab(buildDiskPage(), QStringLiteral("Диски"));
    addTab(buildFolderPage(), QStringLiteral("Текущий диск"));
    addTab(buildCataloguePage(), QStringLiteral("Каталог"));
    // The catalogue tab stays off until prepare finds the copy has at least one node.
    setTabEnabled(static_cast<int>(SearchScopePage::Catalogue), false);
    setMinimumWidth(260);
    // Switching tabs changes which checks count, so it is reported like a change of checks.
    connect(this, &QTabWidget::currentChanged, this, &SearchPlaces::checksChanged);
}

QWidget* SearchPlaces::buildDiskPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("CDList_Sheet"));
    groups_ = new QComboBox(page);
    groups_->setObjectName(QStringLiteral("CDGroups_Cb"));
    diskModel_ = new DiskListModel(context_.icons, this);
    diskModel_->setCheckable(true);
    diskOrder_ = new DiskListSortModel(this);
    diskOrder_->setSourceModel(diskModel_);
    diskView_ = new QTreeView(page);
    diskView_->setObjectName(QStringLiteral("CDList_Lv"));
    diskView_->setModel(diskOrder_);
    diskView_->setRootIsDecorated(false);
    diskView_->setUniformRowHeights(true);
    diskView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    diskView_->header()->setSectionsClickable(true);
    diskView_->header()->setSortIndicatorShown(true);
    diskLook_ = new FileItemDelegate(diskView_);
    diskView_->setItemDelegate(diskLook_);
    auto* all = new QPushButton(QStringLiteral("Все"), page);
    all->setObjectName(QStringLiteral("All_Btn"));
    all->setAutoDefault(false);
    auto* none = new QPushButton(QStringLiteral("Сброс"), page);
    none->setObjectName(QStringLiteral("Reset_Btn"));
    none->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(all);
    buttons->addWidget(none);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(groups_);
    layout->addWidget(diskView_, 1);
    layout->addLayout(buttons);

    // The lambda runs only on a user's choice, because fillGroups blocks the box's signals while
    // it rebuilds it. An index of -1 means an empty box and leaves the model's group as it was.
    connect(groups_, &QComboBox::currentIndexChanged, this, [this] {
        if (groups_->currentIndex() >= 0)
            diskModel_->setGroup(groups_->currentData().toInt());
        emit checksChanged();
    });
    connect(all, &QPushButton::clicked, this, [this] { setAllDisksChecked(true); });
    connect(none, &QPushButton::clicked, this, [this] { setAllDisksChecked(false); });
    connect(diskModel_, &DiskListModel::checkedChanged, this, &SearchPlaces::checksChanged);
    // A click on any header section flips the order of column 0, the only column sorted here.
    connect(diskView_->header(), &QHeaderView::sectionClicked, this, [this] {
        const Qt::SortOrder order =
            diskOrder_->sortOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        diskOrder_->sort(0, order);
        diskView_->header()->setSortIndicator(0, order);
    });
    return page;
}

QWidget* SearchPlaces::buildFolderPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("CDTree_Sheet"));
    folderChecks_ = new FolderCheckModel(context_.folders, this);
    folderView_ = new QTreeView(page);
    folderView_->setObjectName(QStringLiteral("CDTree"));
    folderView_->setHeaderHidden(true);
    folderView_->setModel(folderChecks_);
    folderView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    markBranches_ = new QCheckBox(QStringLiteral("Помечать вложенные папки"), page);
    markBranches_->setObjectName(QStringLiteral("CheckSubFolders_Chb"));
    markBranches_->setChecked(true);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(folderView_, 1);
    layout->addWidget(markBranches_);
    // The box decides whether checking a folder also checks its branch.
    connect(markBranches_, &QCheckBox::toggled, folderChecks_, &FolderCheckModel::setMarkBranches);
    connect(folderChecks_, &FolderCheckModel::checksChanged, this, &SearchPlaces::checksChanged);
    return page;
}

QWidget* SearchPlaces::buildCataloguePage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("Themes_Sheet"));
    themesChecks_ = new ThemesCheckModel(context_.icons, this);
    themesView_ = new QTreeView(page);
    themesView_->setObjectName(QStringLiteral("ThemesTree_Tv"));
    themesView_->setHeaderHidden(true);
    themesView_->setModel(themesChecks_);
    themesView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    markThemeBranches_ = new QCheckBox(QStringLiteral("Помечать вложенные папки"), page);
    markThemeBranches_->setObjectName(QStringLiteral("CheckSubThemes_Chb"));
    markThemeBranches_->setChecked(true);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(themesView_, 1);
    layout->addWidget(markThemeBranches_);
    connect(markThemeBranches_, &QCheckBox::toggled, themesChecks_, &ThemesCheckModel::setMarkBranches);
    connect(themesChecks_, &ThemesCheckModel::checksChanged, this, &SearchPlaces::checksChanged);
    return page;
}

void SearchPlaces::fillGroups(std::optional<std::int32_t> shownGroup)
{
    // Rebuilding the box would otherwise call setGroup once per item. With signals blocked, the
    // model gets a single setGroup at the end.
    const QSignalBlocker blocker(groups_);
    // The group to show is the one asked for, else the one shown before. Before the first fill
    // that value is invalid, which selects "Все".
    const QVariant shown = shownGroup ? QVariant(*shownGroup) : groups_->currentData();
    groups_->clear();
    groups_->addItem(QStringLiteral("Все"), store::kAllDisksGroup);
    for (const auto& group : context_.disks.groups)
        groups_->addItem(text::displayText(group.name), group.number);
    const int index = shown.isValid() ? groups_->findData(shown) : 0;
    // When the shown group no longer exists, findData gives -1 and the box falls back to row 0,
    // "Все".
    groups_->setCurrentIndex(index < 0 ? 0 : index);
    diskModel_->setGroup(groups_->currentData().toInt());
}

void SearchPlaces::copyDiskList()
{
    // A new copy, as the window's list shows it: nothing checked.
    diskModel_->uncheckAll();
    diskModel_->setDiskList(&context_.disks);
    // Without a windowGroup callback, the copy keeps the group the box already showed.
    fillGroups(context_.windowGroup ? std::optional(context_.windowGroup()) : std::nullopt);
    // The window's sort flag becomes the order: set means ascending.
    const Qt::SortOrder order = context_.disks.sortFlag ? Qt::AscendingOrder : Qt::DescendingOrder;
    diskOrder_->sort(0, order);
    diskView_->header()->setSortIndicator(0, order);
}

void SearchPlaces::copyCatalogue()
{
    const catalogue::UserCatalogue* source = context_.catalogue;
    // copy is the tree the check model holds now, null before any copy.
    const auto& copy = themesChecks_->tree();
    // A change of the catalogue, or links put in another order by a sort of the
    // catalogue list (kept in memory until the next save), makes the copy stale.
    if (copy && source && catalogueRevision_ == source->revision() && sameShape(*copy, source->tree()))
        return;
    // Without a catalogue, the revision resets to 0 and the page gets a null tree, which leaves
    // the tab disabled.
    catalogueRevision_ = source ? source->revision() : 0;
    themesChecks_->setTree(
        source ? std::make_shared<const catalogue::ThemesTree>(catalogue::copyThemesTree(source->tree())) : nullptr);
    // Only the top level opens, with the catalogue's first branches in sight.
    themesView_->expandToDepth(0);
}

void SearchPlaces::prepare(SearchScopePage scope, const store::TCDInfo* loadedDisk, const store::TDiskTree* tree,
                           const store::TDiskTreeNode* selectedFolder, const catalogue::ThemesNode* selectedNode)
{
    // Each showing takes the look of the window's disk list.
    if (context_.settings) {
        // The delegate takes grid lines and row shade from the settings on every showing, since
        // they can change between showings.
        diskLook_->setGridLines(context_.settings->isOn(store::kShowCDListGrid));
        diskLook_->setTwoColorMode(context_.settings->isOn(store::kTwoColorMode));
        diskView_->viewport()->update();
    }
    DiskListState& state = context_.diskListState;
    // When the shared mark holds anything else, the copy round moves on once and the mark is set
    // back. Later prepares then skip the copy until the mark changes again.
    if (state.mark != DiskListState::SearchCopiesCurrent) {
        state.mark = DiskListState::SearchCopiesCurrent;
        ++state.copyRound;
    }
    // A round differing from the one last copied means the disk list is stale. Copying it again
    // also clears its checks.
    if (diskCopyRound_ != state.copyRound) {
        diskCopyRound_ = state.copyRound;
        copyDiskList();
    }
    copyCatalogue();
    const bool catalogueShown = themesChecks_->nodeCount() > 0;
    setTabEnabled(static_cast<int>(SearchScopePage::Catalogue), catalogueShown);
    if (scope == SearchScopePage::Catalogue && !catalogueShown)
        scope = SearchScopePage::Disks;
    // The selected node is found by pointer in the live catalogue's preorder. Its position indexes
    // the copy, which copyCatalogue has just made identical in shape. A node that is not found
    // leaves the checks as they were.
    if (scope == SearchScopePage::Catalogue && selectedNode && context_.catalogue) {
        const auto nodes = context_.catalogue->tree().preorder();
        const auto at = std::find(nodes.begin(), nodes.end(), selectedNode);
        if (at != nodes.end()) {
            const auto position = static_cast<std::size_t>(at - nodes.begin());
            // Every existing check is cleared, so only the selected branch stays checked.
            const auto marks = themesChecks_->checkedPositions();
            for (std::size_t i = 0; i < marks.size(); ++i)
                if (marks[i])
                    themesChecks_->setCheckedAt(i, false);
            // The node is checked with everything below it, whatever the box says.
            themesChecks_->setMarkBranches(true);
            themesChecks_->setCheckedAt(position, true);
            themesChecks_->setMarkBranches(markThemeBranches_->isChecked());
        }
    }
    // Checks made on another disk or tree mean nothing for this one.
    if (loadedDisk != folderDisk_ || tree != tree_)
        folderChecks_->uncheckAll();
    // A disk without a root folder counts as no loaded disk, which disables the folder tab.
    folderDisk_ = tree && tree->root() ? loadedDisk : nullptr;
    tree_ = folderDisk_ ? tree : nullptr;
    setTabEnabled(static_cast<int>(SearchScopePage::Folders), folderDisk_ != nullptr);
    if (scope == SearchScopePage::Folders && !folderDisk_)
        scope = SearchScopePage::Disks;
    if (scope == SearchScopePage::Folders && selectedFolder) {
        folderChecks_->uncheckAll();
        // The folder is checked with everything below it, whatever the box says.
        folderChecks_->setMarkBranches(true);
        folderChecks_->setChecked(selectedFolder, true);
        folderChecks_->setMarkBranches(markBranches_->isChecked());
        folderView_->expandToDepth(0);
    }
    setCurrentIndex(static_cast<int>(scope));
}

void SearchPlaces::setAllDisksChecked(bool on)
{
    // Checks every row the disk model holds, one disk id at a time.
    for (int row = 0; row < diskModel_->rowCount(); ++row)
        diskModel_->setChecked(diskModel_->diskId(row), on);
}

int SearchPlaces::checkedCount() const
{
    // The count follows the tab shown. An index outside the three pages counts 0.
    if (currentIndex() == static_cast<int>(SearchScopePage::Folders))
        return folderChecks_->checkedCount();
    if (currentIndex() == static_cast<int>(SearchScopePage::Catalogue))
        return themesChecks_->checkedCount();
    if (currentIndex() == static_cast<int>(SearchScopePage::Disks))
        return static_cast<int>(diskModel_->checkedIds().size());
    return 0;
}

QString SearchPlaces::checkedText() const
{
    if (currentIndex() == static_cast<int>(SearchScopePage::Folders))
        return QStringLiteral("Отмечено %1 папок из %2").arg(checkedCount()).arg(folderChecks_->nodeCount());
    if (currentIndex() == static_cast<int>(SearchScopePage::Catalogue))
        return QStringLiteral("Отмечено %1 папок из %2").arg(checkedCount()).arg(themesChecks_->nodeCount());
    // Any tab other than the two tree pages is described as the disk page.
    return QStringLiteral("Отмечено %1 дисков из %2").arg(checkedCount()).arg(diskModel_->rowCount());
}

SearchScope SearchPlaces::scope() const
{
    SearchScope scope;
    // The folder scope needs both the disk and its tree. Without them, the disk scope below is
    // used.
    if (currentIndex() == static_cast<int>(SearchScopePage::Folders) && folderDisk_ && tree_) {
        scope.folderDisk = folderDisk_;
        scope.tree = tree_;
        scope.checkedFolders = folderChecks_->checkedPositions(*tree_);
        return scope;
    }
    if (currentIndex() == static_cast<int>(SearchScopePage::Catalogue)) {
        scope.catalogue = themesChecks_->tree();
        scope.checkedNodes = themesChecks_->checkedPositions();
        return scope;
    }
    // Walking the sort model gives the checked disks in the order the list shows them. An id with
    // no disk in the list is skipped.
    for (int row = 0; row < diskOrder_->rowCount(); ++row) {
        const std::string id = diskOrder_->index(row, 0).data(DiskListModel::DiskIdRole).toByteArray().toStdString();
        if (diskModel_->isChecked(id))
            if (const store::TCDInfo* disk = store::findDiskById(context_.disks, id))
                scope.disks.push_back(disk);
    }
    return scope;
}

} // namespace verolith::ui
