/*
 * Joins the catalogue tree, its tool bar and menus, the list of the selected node's rows, and a
 * description panel, all driven by the selected tree node. Each change follows one path: take the
 * lock from hooks_, call one UserCatalogue change, release the lock, then pass the result to
 * finish. finish rebuilds the tree model, reopens the folders in expanded_ and selects the next
 * node, or reports a failed save. listFocus_ records whether the tree or the list had focus last,
 * and fileTarget and deleteFocused act on that side. acceptsDrop checks drops on the tree or the
 * list, and drop carries them out.
 */
#include "ui/themes_page.h"

#include "store/disk_id.h"
#include "store/disk_list.h"
#include "text/catalogue_name.h"
#include "ui/description_panel.h"
#include "ui/disk_images.h"
#include "ui/file_actions.h"
#include "ui/file_list_model.h"
#include "ui/file_list_pane.h"
#include "ui/folder_kind_dialog.h"
#include "ui/main_window.h"
#include "ui/themes_files_model.h"
#include "ui/themes_tree_model.h"
#include "ui/themes_tree_view.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace verolith::ui {

using catalogue::ChangeStatus;
using catalogue::MoveDirection;
using catalogue::ThemesNode;

namespace {

const QString kDeleteQuestion = QStringLiteral("Вы хотите удалить помеченные файлы из коллекции?");
const QString kSaveError =
    QStringLiteral("Ошибка сохранения данных\r\nНельзя записать на защищённое от записи устройство");
const QString kNewFolderCaption = QStringLiteral("Новая тема");

// The tool bar works on catalogue folders that may be changed.
bool toolsEnabledFor(const ThemesNode* node)
{
    // With no node selected the tools stay enabled, and updateActions then narrows the folder
    // commands by mayAddFolder.
    if (!node)
        return true;
    // Allowed on kind 'F' nodes, on top-level nodes and on direct children of kind 'F' nodes, and
    // only when the node is not inside a copied archive.
    return (node->kind() == 'F' || !node->parent || node->parent->kind() == 'F')
           && !catalogue::isInsideCopiedArchive(*node);
}

// Objects in an archive kept in the catalogue, as a copy or a link: their paths name
// no place a medium can be reached at.
bool offMedium(const ThemesNode& node)
{
    // Walks up to the root, so the node itself counts when it has kind 'A' or 'P', and so does any
    // node with such an ancestor.
    for (const ThemesNode* n = &node; n; n = n->parent)
        if (n->kind() == 'A' || n->kind() == 'P')
            return true;
    return false;
}

QIcon themedIcon(const char* name, QStyle::StandardPixmap fallback)
{
    // Uses the desktop theme's icon when it has one, otherwise the style's standard pixmap.
    return QIcon::fromTheme(QString::fromLatin1(name), QApplication::style()->standardIcon(fallback));
}

} // namespace

ThemesPage::ThemesPage(catalogue::UserCatalogue& catalogue, IconLibrary& icons, FileTypeNames& types,
                       ThemesPageHooks hooks, QWidget* parent)
    : QWidget(parent), catalogue_(catalogue), icons_(icons), types_(types), hooks_(std::move(hooks)),
      images_(catalogue.dataFolder(), [this](const std::string& id) { return hooks_.disk ? hooks_.disk(id) : nullptr; })
{
    setObjectName(QStringLiteral("SheetThemes"));
    treeModel_ = std::make_unique<ThemesTreeModel>(icons_);
    // A tree node's own icon is read from its disk's stored images by the number the catalogue
    // finds for it; with no images or no number, the returned icon is empty.
    treeModel_->setOwnIconLookup([this](ThemesNode& node) {
        const DiskImages* images = images_.of(node.info.DiskId);
        const std::int32_t number = images ? catalogue_.numberOf(node) : -1;
        return number >= 0 ? images->ownIcon(number, false) : QIcon();
    });
    filesModel_ = std::make_unique<ThemesFilesModel>(icons_, types_, tiles_, *treeModel_);
    // The list shows a disk's name from the record that hooks_.disk finds, and an empty string
    // when the hook is unset or finds nothing.
    filesModel_->setDiskLookups(
        [this](const std::string& id) {
            const store::TCDInfo* disk = hooks_.disk ? hooks_.disk(id) : nullptr;
            return disk ? text::displayText(disk->Name) : QString();
        },
        [this](const std::string& id) { return images_.of(id); });
    filesModel_->setNumberLookup([this](ThemesNode& node) { return catalogue_.numberOf(node); });
    // A caption edited in the tree goes through renameNode, so it is locked and saved like any
    // other change.
    treeModel_->setRenameHandler([this](ThemesNode& node, const QString& caption) { renameNode(node, caption); });

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("Themes_Splitter"));
    splitter->setChildrenCollapsible(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(splitter);

    auto* treePanel = new QWidget(splitter);
    treePanel->setObjectName(QStringLiteral("ThemesTree_Panel"));
    tools_ = new QToolBar(treePanel);
    tools_->setObjectName(QStringLiteral("ThemesTool"));
    // Every command fits beside the tree at its usual width.
    tools_->setIconSize({14, 14});
    tools_->setMovable(false);
    tools_->setStyleSheet(QStringLiteral("QToolBar { spacing: 0px; padding: 0px; } QToolButton { padding: 1px; }"));
    tree_ = new ThemesTreeView(treePanel);
    tree_->setModel(treeModel_.get());
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* treeLayout = new QVBoxLayout(treePanel);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeLayout->setSpacing(2);
    treeLayout->addWidget(tools_);
    treeLayout->addWidget(tree_, 1);
    treePanel->setMinimumWidth(150);

    auto* right = new QSplitter(Qt::Vertical, splitter);
    right->setObjectName(QStringLiteral("ThemesDesc_Splitter"));
    right->setChildrenCollapsible(false);
    files_ = new FileListPane(*filesModel_, tiles_, right);
    files_->setObjectName(QStringLiteral("ThemesFilesPane"));
    files_->setViewNames(QStringLiteral("ThemesFiles"), QStringLiteral("ThemesFilesIcons"));
    files_->setCaptionColumn(ThemesFilesModel::NameColumn);
    // Column -1 shows no indicator; it is the same value that sortRows treats as tree order.
    files_->setSortIndicator(-1, false);
    description_ = new DescriptionPanel(right);
    description_->setObjectName(QStringLiteral("ThemesDescriptionPanel"));
    // The panel starts hidden; setDescriptionShown shows it, and while it is off refillDescription
    // only clears it.
    description_->hide();
    right->setStretchFactor(0, 1);
    panelSplitter_ = right;
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({232, 600});

    // Rows go out to other programs as files; rows of disks and results come in.
    connect(files_, &FileListPane::dragRequested, this, [this] {
        // listFocus_ is set before the signal, so a fileTarget call made while the signal is
        // handled reads the list's rows.
        listFocus_ = true;
        emit dragRequested();
    });
    // Drag events on an item view arrive at its viewport, so the page filters both the viewport
    // and the view and handles drags and drops in eventFilter.
    for (QAbstractItemView* view : {files_->tableView(), files_->iconView()}) {
        view->setAcceptDrops(true);
        view->viewport()->setAcceptDrops(true);
        view->viewport()->installEventFilter(this);
        view->setDragEnabled(true);
        view->setDragDropMode(QAbstractItemView::DragDrop);
        view->installEventFilter(this);
    }

    // Drops on the tree resolve their target index to a node and share acceptsDrop and drop with
    // the list.
    tree_->setDropHandlers([this](const QMimeData* mime, const QModelIndex& target,
                                  bool before) { return acceptsDrop(mime, treeModel_->node(target), before); },
                           [this](const QMimeData* mime, const QModelIndex& target, bool before) {
                               return drop(mime, treeModel_->node(target), before);
                           });
    connect(tree_, &QWidget::customContextMenuRequested, this, &ThemesPage::showContextMenu);
    // Rebuilding the model after a change keeps the folders the user had open.
    connect(tree_, &QTreeView::expanded, this,
            [this](const QModelIndex& index) { expanded_.insert(treeModel_->node(index)); });
    connect(tree_, &QTreeView::collapsed, this,
            [this](const QModelIndex& index) { expanded_.remove(treeModel_->node(index)); });
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { showNode(treeModel_->node(current)); });
    connect(files_, &FileListPane::sortColumnClicked, this, &ThemesPage::sortList);
    // Opening a folder row makes that child current in the tree and shows its contents.
    connect(files_, &FileListPane::folderRowActivated, this,
            [this](int row) { selectNode(filesModel_->rowAt(row).node); });
    // Up moves to the parent of the selected node; a top-level node has none, and nothing happens.
    connect(files_, &FileListPane::upRequested, this, [this] {
        if (ThemesNode* node = selectedNode(); node && node->parent)
            selectNode(node->parent);
    });
    connect(files_, &FileListPane::currentRowChanged, this, [this] { refillDescription(); });
    connect(files_, &FileListPane::fileRowActivated, this, [this] {
        listFocus_ = true;
        emit fileRowActivated();
    });
    // Focus moving to any other widget leaves listFocus_ as it was, so menus and dialogs do not
    // change which side later commands act on.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now == tree_)
            listFocus_ = false;
        else if (files_->owns(now))
            listFocus_ = true;
    });
    for (QAbstractItemView* view : {files_->tableView(), files_->iconView()}) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint& pos) { showListMenu(view, pos); });
    }
    // The actions must exist before updateActions enables them for the current node.
    buildActions();
    updateActions();
}

ThemesPage::~ThemesPage()
{
    // The views go before the models they show.
    delete tree_;
    delete files_;
}

void ThemesPage::buildActions()
{
    // Each action belongs to the page and is added to it, so with this shortcut context its key
    // works in any of the page's child widgets.
    auto make = [this](const QString& text, const char* name, QKeySequence key, auto slot) {
        auto* action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty())
            action->setShortcut(key);
        // The catalogue's keys act only while the page has the focus.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    addNode_ = make(QStringLiteral("Создать папку"), "AddThemesNode_MenIt", QKeySequence(Qt::Key_Insert),
                    [this] { addFolder(false); });
    addNode_->setIcon(themedIcon("folder-new", QStyle::SP_FileDialogNewFolder));
    addChild_ = make(QStringLiteral("Создать дочернюю папку"), "AddChildThemesNode_MenIt",
                     QKeySequence(Qt::ALT | Qt::Key_Insert), [this] { addFolder(true); });
    addChild_->setIcon(themedIcon("list-add", QStyle::SP_FileDialogNewFolder));
    deleteNode_ = make(QStringLiteral("Удалить узел"), "DelThemesNode_MenIt", {}, [this] { deleteSelectedNode(); });
    deleteNode_->setIcon(themedIcon("edit-delete", QStyle::SP_TrashIcon));
    // F2 opens the editor only where the tree model marks the current item as editable.
    rename_ = make(QStringLiteral("Редактировать"), "RenameThemesNode_TBtn", QKeySequence(Qt::Key_F2), [this] {
        const QModelIndex current = tree_->currentIndex();
        if (current.isValid() && (treeModel_->flags(current) & Qt::ItemIsEditable))
            tree_->edit(current);
    });
    rename_->setIcon(themedIcon("edit-rename", QStyle::SP_FileDialogContentsView));
    sortNode_ = make(QStringLiteral("Сортировать"), "SortThemesNode_TBtn", {}, [this] { sortSelected(); });
    sortNode_->setIcon(themedIcon("view-sort-ascending", QStyle::SP_FileDialogListView));
    up_ = make(QStringLiteral("Переместить вверх"), "UpThemesNode_TBtn", QKeySequence(Qt::CTRL | Qt::Key_Up),
               [this] { moveSelected(MoveDirection::Up); });
    up_->setIcon(themedIcon("go-up", QStyle::SP_ArrowUp));
    down_ = make(QStringLiteral("Переместить вниз"), "DownThemesNode_TBtn", QKeySequence(Qt::CTRL | Qt::Key_Down),
                 [this] { moveSelected(MoveDirection::Down); });
    down_->setIcon(themedIcon("go-down", QStyle::SP_ArrowDown));
    left_ = make(QStringLiteral("Переместить влево"), "LeftThemesNode_TBtn", QKeySequence(Qt::CTRL | Qt::Key_Left),
                 [this] { moveSelected(MoveDirection::Left); });
    left_->setIcon(themedIcon("go-previous", QStyle::SP_ArrowLeft));
    right_ = make(QStringLiteral("Переместить вправо"), "RightThemesNode_TBtn", QKeySequence(Qt::CTRL | Qt::Key_Right),
                  [this] { moveSelected(MoveDirection::Right); });
    right_->setIcon(themedIcon("go-next", QStyle::SP_ArrowRight));
    addFiles_ = make(QStringLiteral("Добавить файлы"), "AddFilesInThemes_TBtn", QKeySequence(Qt::ALT | Qt::Key_Up),
                     [this] { addFilesFromDiskPage(); });
    addFiles_->setToolTip(QStringLiteral("Добавить файлы в коллекцию"));
    addFiles_->setIcon(themedIcon("document-new", QStyle::SP_FileIcon));
    // One action serves both sides: with focus in the list it deletes the selected rows, otherwise
    // it deletes the selected node.
    deleteFiles_ = make(QStringLiteral("Удалить файлы"), "DelFilesInThemes_MenuIt", {}, [this] {
        if (files_->owns(QApplication::focusWidget()))
            deleteSelectedFiles();
        else
            deleteSelectedNode();
    });
    deleteFiles_->setToolTip(QStringLiteral("Удалить файлы из коллекции"));
    deleteFiles_->setIcon(themedIcon("list-remove", QStyle::SP_DialogDiscardButton));

    // The tool bar gets no node-delete button; deleteNode_ is reached through the menus.
    for (QAction* a : {addNode_, addChild_, rename_, sortNode_, up_, down_, left_, right_, addFiles_, deleteFiles_})
        tools_->addAction(a);
    // Actions without their own tool tip use their text as the tip.
    for (QAction* a :
         {addNode_, addChild_, rename_, up_, down_, left_, right_, addFiles_, deleteFiles_, deleteNode_, sortNode_})
        a->setToolTip(a->toolTip().isEmpty() ? a->text() : a->toolTip());

    // Delete: the node in the tree, the files in the list.
    auto* deleteInTree = new QAction(tree_);
    // WidgetShortcut binds this Delete to the tree alone, so the same key deletes a node there and
    // rows in the list.
    deleteInTree->setShortcut(QKeySequence::Delete);
    deleteInTree->setShortcutContext(Qt::WidgetShortcut);
    connect(deleteInTree, &QAction::triggered, this, &ThemesPage::deleteSelectedNode);
    tree_->addAction(deleteInTree);
    // Each list view gets its own Delete action, because a widget shortcut fires only while that
    // view has focus.
    for (QAbstractItemView* view : {files_->tableView(), files_->iconView()}) {
        auto* deleteInList = new QAction(view);
        deleteInList->setShortcut(QKeySequence::Delete);
        deleteInList->setShortcutContext(Qt::WidgetShortcut);
        connect(deleteInList, &QAction::triggered, this, &ThemesPage::deleteSelectedFiles);
        view->addAction(deleteInList);
    }
}

void ThemesPage::addMenuTo(QMenuBar* bar)
{
    auto* menu = bar->addMenu(QStringLiteral("Каталог"));
    menu->setObjectName(QStringLiteral("Themes_MMenu"));
    for (QAction* a : {addNode_, addChild_, deleteNode_, rename_, sortNode_})
        menu->addAction(a);
    menu->addSeparator();
    for (QAction* a : {up_, down_, left_, right_})
        menu->addAction(a);
    menu->addSeparator();
    menu->addAction(addFiles_);
    menu->addAction(deleteFiles_);
}

void ThemesPage::catalogueLoaded()
{
    // A freshly loaded catalogue replaces the model's tree, and the list is emptied because
    // nothing is selected yet.
    treeModel_->setTree(&catalogue_.tree());
    showNode(nullptr);
}

void ThemesPage::disksChanged()
{
    // Cached disk images and node captions are read again, then the selected node is shown once
    // more with the new disk names.
    images_.clear();
    catalogue_.refreshDiskCaptions();
    treeModel_->captionsChanged();
    showNode(selectedNode());
}

ThemesNode* ThemesPage::selectedNode() const { return treeModel_->node(tree_->currentIndex()); }

void ThemesPage::selectNode(const ThemesNode* node)
{
    // A node the model cannot find, null included, clears the current index and empties the list.
    const QModelIndex index = treeModel_->indexOf(node);
    if (!index.isValid()) {
        tree_->setCurrentIndex({});
        showNode(nullptr);
        return;
    }
    tree_->scrollTo(index);
    tree_->setCurrentIndex(index);
    // showNode runs only if the view actually made the index current.
    if (tree_->currentIndex() == index)
        showNode(const_cast<ThemesNode*>(node));
}

void ThemesPage::showNode(ThemesNode* node)
{
    updateActions();
    // Scrolling happens first, so the new rows do not open at the old scroll offset.
    files_->scrollToTop();
    // The page's sort_ applies to the records read for the node; a null node shows an empty list.
    filesModel_->show(node, node ? catalogue_.filesOf(*node) : std::vector<store::TFileInfo>{}, sort_);
    refillDescription();
}

void ThemesPage::updateActions()
{
    const ThemesNode* node = selectedNode();
    const bool tools = toolsEnabledFor(node);
    for (QAction* a : {addNode_, rename_, sortNode_, up_, down_, left_, right_})
        a->setEnabled(tools);
    // addNode_ is first enabled with the other tools and then narrowed by mayAddFolder; addChild_
    // also needs a selected node.
    addNode_->setEnabled(tools && catalogue::UserCatalogue::mayAddFolder(node, false));
    addChild_->setEnabled(tools && node && catalogue::UserCatalogue::mayAddFolder(node, true));
    deleteNode_->setEnabled(node && catalogue::UserCatalogue::mayDelete(*node));
    // Delete files stays enabled whenever the node can be deleted, because the action deletes the
    // node when the list lacks focus.
    deleteFiles_->setEnabled(deleteNode_->isEnabled() || (node && catalogue::acceptsDrops(*node)));
    addFiles_->setEnabled(node && catalogue::acceptsDrops(*node));
}

// Returns true only for Done, which is the case where callers go on to edit, focus or reselect.
bool ThemesPage::finish(const catalogue::ChangeResult& result, const ThemesNode* select)
{
    switch (result.status) {
    case ChangeStatus::Done: {
        // expanded_ is copied and cleared; the expanded signal refills it as each saved node is
        // reopened in the rebuilt model.
        const QSet<const ThemesNode*> expanded = expanded_;
        treeModel_->rebuild();
        expanded_.clear();
        for (const ThemesNode* n : expanded)
            tree_->expand(treeModel_->indexOf(n));
        // The changed node's parent is opened too, so a new or moved node is visible.
        if (result.node && result.node->parent)
            tree_->expand(treeModel_->indexOf(result.node->parent));
        // select can differ from result.node, for example the sibling chosen before a delete.
        selectNode(select);
        tree_->setFocus();
        emit catalogueChanged();
        return true;
    }
    case ChangeStatus::Failed: {
        // The catalogue went back to what "Tree.tre" holds: the old nodes are gone.
        expanded_.clear();
        treeModel_->rebuild();
        showNode(nullptr);
        // The detailed text describes the write error carried in the result.
        QMessageBox box(QMessageBox::Critical, QString::fromLatin1(kApplicationTitle), kSaveError, QMessageBox::Ok,
                        this);
        box.setDetailedText(QString::fromStdString(store::describeWriteError(result.error)));
        box.exec();
        return false;
    }
    case ChangeStatus::Unchanged:
    // Unchanged and Cancelled leave the tree as it is.
    case ChangeStatus::Cancelled: return false;
    }
    return false;
}

void ThemesPage::addFolder(bool asChild)
{
    ThemesNode* selected = selectedNode();
    // The check runs before the lock is taken, so a refused command takes no lock.
    if (!catalogue::UserCatalogue::mayAddFolder(selected, asChild))
        return;
    auto lock = hooks_.lock();
    // A null lock from hooks_ means the catalogue could not be locked, and the command does
    // nothing.
    if (!lock)
        return;
    auto result = catalogue_.addFolder(*lock, selected, asChild, text::toCatalogueText(kNewFolderCaption));
    // The lock is released before finish, so it is not held while finish rebuilds, shows a message
    // or opens the editor.
    lock.reset();
    // A new folder opens straight in the editor with its default caption; committing the edit goes
    // through renameNode.
    if (finish(result, result.node))
        tree_->edit(treeModel_->indexOf(result.node));
}

void ThemesPage::renameNode(ThemesNode& node, const QString& caption)
{
    // The caption is trimmed and converted to catalogue text; an empty or unchanged result saves
    // nothing.
    const std::string stored = text::toCatalogueText(caption.trimmed());
    if (stored.empty() || stored == node.caption)
        return;
    auto lock = hooks_.lock();
    if (!lock)
        return;
    auto result = catalogue_.rename(*lock, node, stored);
    lock.reset();
    // The editor is still closing: the tree is rebuilt once it has.
    QMetaObject::invokeMethod(
        this, [this, result] { finish(result, result.node); }, Qt::QueuedConnection);
}

void ThemesPage::deleteSelectedNode()
{
    ThemesNode* node = selectedNode();
    if (!node || !catalogue::UserCatalogue::mayDelete(*node))
        return;
    if (QMessageBox::question(this, QString::fromLatin1(kApplicationTitle), kDeleteQuestion,
                              QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // The node shown next: the one after it, else the one before, else its parent.
    auto& siblings = catalogue_.tree().siblingsOf(*node);
    const size_t index = catalogue_.tree().indexOf(*node);
    // For example, deleting the middle of three siblings shows the third, deleting the last of
    // three shows the second, and deleting an only child shows its parent.
    const ThemesNode* next = index + 1 < siblings.size() ? siblings[index + 1].get()
                             : index > 0                 ? siblings[index - 1].get()
                                                         : node->parent;
    auto lock = hooks_.lock();
    if (!lock)
        return;
    // The wait cursor is shown only while the catalogue deletes, and is restored before finish can
    // open a message box.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto result = catalogue_.deleteNode(*lock, *node);
    QApplication::restoreOverrideCursor();
    lock.reset();
    finish(result, next);
}

void ThemesPage::moveSelected(MoveDirection direction)
{
    ThemesNode* node = selectedNode();
    if (!node)
        return;
    auto lock = hooks_.lock();
    if (!lock)
        return;
    auto result = catalogue_.move(*lock, *node, direction);
    lock.reset();
    finish(result, node);
    // Focus returns to the tree whatever the result; finish does this itself only when the move is
    // Done.
    tree_->setFocus();
}

void ThemesPage::sortSelected()
{
    ThemesNode* node = selectedNode();
    if (!node)
        return;
    auto lock = hooks_.lock();
    if (!lock)
        return;
    auto result = catalogue_.sort(*lock, *node);
    lock.reset();
    // The selection stays on the node whose children were sorted.
    finish(result, node);
}

void ThemesPage::addFilesFromDiskPage()
{
    ThemesNode* node = selectedNode();
    if (!node || !catalogue::acceptsDrops(*node))
        return;
    // The selection of the control in focus, as if it had been dropped on the list.
    if (auto found = hooks_.focusedResults ? hooks_.focusedResults() : std::nullopt) {
        addFoundResults(node, found->files, found->folders);
        return;
    }
    if (!hooks_.diskPageSelection)
        return;
    // An empty optional from the hook means nothing is selected there.
    if (auto rows = hooks_.diskPageSelection())
        addDiskRows(node, *rows);
}

bool ThemesPage::addDiskRows(ThemesNode* target, const DiskRows& rows)
{
    if (!target || !catalogue::acceptsDrops(*target) || !hooks_.resolveDiskRows)
        return false;
    // The disk rows are resolved before the lock is taken; when resolving fails, the command ends.
    auto selection = hooks_.resolveDiskRows(rows);
    if (!selection)
        return false;
    auto lock = hooks_.lock();
    if (!lock)
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // addFromDisk may ask which kind of folder to make; the wait cursor is lifted while the dialog
    // is open and set again afterwards.
    auto ask = [this]() {
        QApplication::restoreOverrideCursor();
        auto answer = FolderKindDialog::ask(this);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return answer;
    };
    auto result = catalogue_.addFromDisk(*lock, *target, *selection, ask);
    QApplication::restoreOverrideCursor();
    lock.reset();
    return finish(result, result.node);
}

bool ThemesPage::addFoundResults(ThemesNode* target, const std::vector<store::TFileInfo>& files,
                                 const std::vector<catalogue::FoundFolder>& folders)
{
    if (!target || !catalogue::acceptsDrops(*target))
        return false;
    auto lock = hooks_.lock();
    if (!lock)
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto result = catalogue_.addFound(*lock, *target, files, folders);
    QApplication::restoreOverrideCursor();
    lock.reset();
    return finish(result, result.node);
}

void ThemesPage::deleteSelectedFiles()
{
    ThemesNode* node = selectedNode();
    const QList<int> rows = files_->selectedRows();
    if (!node || rows.isEmpty() || !catalogue::acceptsDrops(*node))
        return;
    if (QMessageBox::question(this, QString::fromLatin1(kApplicationTitle), kDeleteQuestion,
                              QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // The selected rows are split into child nodes and record indexes into files(), the two lists
    // that deleteFiles takes.
    std::vector<ThemesNode*> children;
    std::vector<size_t> fileIndexes;
    for (int row : rows) {
        const auto r = filesModel_->rowAt(row);
        if (r.node)
            children.push_back(r.node);
        else if (r.file)
            fileIndexes.push_back(static_cast<size_t>(r.fileIndex));
    }
    auto lock = hooks_.lock();
    if (!lock)
        return;
    auto result = catalogue_.deleteFiles(*lock, *node, children, fileIndexes);
    lock.reset();
    // After a completed delete, the first row becomes current and the list keeps focus for further
    // deletes.
    if (finish(result, node)) {
        files_->setCurrentRow(0);
        files_->activeView()->setFocus();
    }
}

void ThemesPage::sortList(int column)
{
    // Clicking the sorted column again reverses it; a new column starts ascending.
    if (column == sort_.column)
        sort_.descending = !sort_.descending;
    else
        sort_ = {column, false};
    files_->setSortIndicator(sort_.column, sort_.descending);
    // The links in the tree follow the column too; the order is kept when the
    // catalogue is next saved.
    if (catalogue::sortLinksByColumn(catalogue_.tree(), sort_.column, sort_.descending)) {
        ThemesNode* selected = selectedNode();
        const QSet<const ThemesNode*> expanded = expanded_;
        treeModel_->rebuild();
        for (const ThemesNode* n : expanded)
            tree_->expand(treeModel_->indexOf(n));
        selectNode(selected);
        return;
    }
    showNode(selectedNode());
}

void ThemesPage::setViewStyle(ViewStyle style)
{
    files_->setViewStyle(style);
    // The list is refilled for the new style.
    showNode(selectedNode());
}

ViewStyle ThemesPage::viewStyle() const { return files_->viewStyle(); }

void ThemesPage::setThumbnailSide(int side, bool interpolate) { files_->setThumbnailSide(side, interpolate); }

void ThemesPage::setDescriptionShown(bool shown)
{
    descriptionShown_ = shown;
    description_->setVisible(shown);
    refillDescription();
}

void ThemesPage::refillDescription()
{
    if (!descriptionShown_) {
        description_->clear();
        return;
    }
    std::string diskId;
    std::int32_t number = -1;
    const int row = files_->currentRow();
    // A record at the current row supplies the disk and number; otherwise a link node, either the
    // row's child or the selected node, supplies its disk id and the number the catalogue finds
    // for it.
    const auto r = filesModel_->rowAt(row);
    if (r.file) {
        diskId = r.file->DiskId;
        number = r.file->Number;
    } else if (ThemesNode* node = r.node ? r.node : selectedNode(); node && catalogue::isLinkKind(node->kind())) {
        diskId = node->info.DiskId;
        number = catalogue_.numberOf(*node);
    }
    // Without a disk record, the panel gets number -1 and an empty source.
    const store::TCDInfo* disk = diskId.empty() || !hooks_.disk ? nullptr : hooks_.disk(diskId);
    DescriptionSource source;
    if (disk) {
        // The description data is read from the disk's "descr.fld" inside its data folder, using
        // the disk's own description index.
        if (auto folder = store::diskFolderPath(catalogue_.dataFolder(), diskId)) {
            source.descriptionContainer = *folder / "descr.fld";
            source.descriptionIndex = &disk->DescrIndex;
            source.images = images_.of(diskId);
        }
    }
    description_->showObject(source, disk ? number : -1);
}

void ThemesPage::showContextMenu(const QPoint& pos)
{
    const QModelIndex index = tree_->indexAt(pos);
    ThemesNode* node = treeModel_->node(index);
    // Nodes inside a copied archive get no menu.
    if (node && catalogue::isInsideCopiedArchive(*node))
        return;
    if (node && !catalogue::isFolderKind(node->kind())) {
        // Links get the file menu, over the node selected first.
        tree_->setCurrentIndex(index);
        tree_->setFocus();
        listFocus_ = false;
        emit filesMenuRequested(tree_->viewport()->mapToGlobal(pos));
        return;
    }
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("ThemesTree_Popup"));
    menu.addAction(addNode_);
    // The popup names the child command its own way (disabled where the menu's is: a copied archive).
    QAction* child =
        menu.addAction(addChild_->icon(), QStringLiteral("Добавить дочерний"), this, [this] { addFolder(true); });
    child->setObjectName(QStringLiteral("AddChildThemesNode_PopupIt"));
    child->setEnabled(addChild_->isEnabled());
    for (QAction* a : {deleteNode_, rename_, sortNode_})
        menu.addAction(a);
    menu.addSeparator();
    for (QAction* a : {up_, down_, left_, right_})
        menu.addAction(a);
    menu.exec(tree_->viewport()->mapToGlobal(pos));
}

void ThemesPage::showListMenu(QAbstractItemView* view, const QPoint& pos)
{
    const QModelIndex index = view->indexAt(pos);
    // Over empty space no menu opens.
    if (!index.isValid())
        return;
    // Right-clicking an unselected row selects it alone; on a selected row only the current row
    // moves, and the multiple selection is kept.
    if (!view->selectionModel()->isSelected(index))
        view->setCurrentIndex(index);
    else
        view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    view->setFocus();
    listFocus_ = true;
    emit filesMenuRequested(view->viewport()->mapToGlobal(pos));
}

namespace {

// A link node as a disk page's folder object: its path keeps the disk's root.
SelectedObject linkObject(ThemesNode& node, std::int32_t number)
{
    std::string path = node.info.Path;
    const bool archive = node.kind() == 'A';
    // One trailing archive mark is removed before the path is split.
    if (!path.empty() && path.back() == '|')
        path.pop_back();
    const size_t slash = path.rfind('\\');
    SelectedObject object;
    object.info.DiskId = node.info.DiskId;
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // For example, "C\docs\x" gives the name "\x" and the path "\C\docs"; a kind 'A' node keeps
    // the name "x" without the leading backslash.
    object.info.Name = archive ? name : "\\" + name;
    object.info.Path = "\\" + (slash == std::string::npos ? std::string() : path.substr(0, slash));
    object.info.Size = node.info.Size;
    object.info.Number = number;
    object.archive = archive;
    return object;
}

} // namespace

FileTarget ThemesPage::fileTarget() const
{
    FileTarget target;
    ThemesNode* node = selectedNode();
    if (!node)
        return target;
    target.offMedium = offMedium(*node);
    // With the tree focused, the selected node itself is the target: a kind 'D' node by its disk
    // id, or a link as one folder object with its file count; other kinds give an empty selection.
    if (!listFocus_) {
        if (node->kind() == 'D')
            target.diskId = node->info.DiskId;
        else if (catalogue::isLinkKind(node->kind())) {
            target.selection.objects.push_back(linkObject(*node, catalogue_.numberOf(*node)));
            target.selection.folders = 1;
            target.selection.files = node->info.FileCount;
        }
        return target;
    }
    QList<int> rows = files_->selectedRows();
    const int current = files_->currentRow();
    // With no selected rows, the current row alone is used.
    if (rows.isEmpty() && current >= 0)
        rows.append(current);
    for (int row : rows) {
        const auto r = filesModel_->rowAt(row);
        // focused is the index in objects of the object that the current row adds.
        if (row == current)
            target.selection.focused = target.selection.objects.size();
        if (r.node && catalogue::isLinkKind(r.node->kind())) {
            target.selection.objects.push_back(linkObject(*r.node, catalogue_.numberOf(*r.node)));
            ++target.selection.folders;
            target.selection.files += r.node->info.FileCount;
        } else if (r.file) {
            SelectedObject object{*r.file, false};
            // A copy's path lies below the disk's root, which a link's keeps.
            if (catalogue::isFolderKind(node->kind()))
                object.info.Path = "\\" + r.file->DiskId + "\\" + r.file->Path;
            target.selection.objects.push_back(std::move(object));
            ++target.selection.files;
        }
    }
    return target;
}

bool ThemesPage::mayDeleteFocused() const
{
    const ThemesNode* node = selectedNode();
    if (!node)
        return false;
    if (!listFocus_)
        return catalogue::UserCatalogue::mayDelete(*node);
    // In the list, deleting needs a node that takes drops and at least one selected or current
    // row.
    return catalogue::acceptsDrops(*node) && (!files_->selectedRows().isEmpty() || files_->currentRow() >= 0);
}

void ThemesPage::deleteFocused()
{
    if (!mayDeleteFocused())
        return;
    if (listFocus_) {
        // The current row is set again before deleteSelectedFiles, which returns early when the
        // selection is empty.
        if (files_->selectedRows().isEmpty())
            files_->setCurrentRow(files_->currentRow());
        deleteSelectedFiles();
    } else {
        deleteSelectedNode();
    }
}

bool ThemesPage::acceptsDrop(const QMimeData* mime, ThemesNode* target, bool before) const
{
    if (!target || !mime)
        return false;
    // A dragged tree node carries its preorder position and is looked up again in the current
    // tree.
    if (mime->hasFormat(QString::fromLatin1(kThemesNodeMimeType))) {
        const ThemesNode* source =
            nodeAtPosition(catalogue_.tree(), mime->data(QString::fromLatin1(kThemesNodeMimeType)).toInt());
        // Only deletable nodes move, and only onto a kind 'F' node other than themselves.
        if (!source || source == target || !catalogue::UserCatalogue::mayDelete(*source) || target->kind() != 'F')
            return false;
        // Walking up from the target refuses a drop into the dragged node's own branch, which
        // would make the node its own ancestor.
        for (const ThemesNode* p = target; p; p = p->parent)
            if (p == source)
                return false;
        // A drop before the target also needs the target's parent to take drops, unless the target
        // is top-level.
        return catalogue::acceptsDrops(*target)
               && (!before || !target->parent || catalogue::acceptsDrops(*target->parent));
    }
    // Disk rows and search results alike go into a catalogue folder.
    return (decodeDiskRows(mime) || decodeFoundRows(mime)) && catalogue::acceptsDrops(*target);
}

bool ThemesPage::drop(const QMimeData* mime, ThemesNode* target, bool before)
{
    // drop repeats acceptsDrop, so the tree and the list both get the same checks before anything
    // changes.
    if (!acceptsDrop(mime, target, before))
        return false;
    if (mime->hasFormat(QString::fromLatin1(kThemesNodeMimeType))) {
        ThemesNode* source =
            nodeAtPosition(catalogue_.tree(), mime->data(QString::fromLatin1(kThemesNodeMimeType)).toInt());
        auto lock = hooks_.lock();
        if (!lock)
            return false;
        auto result = catalogue_.dropNode(*lock, *source, *target, before);
        lock.reset();
        return finish(result, source);
    }
    if (auto found = decodeFoundRows(mime)) {
        // Search results are always copied, never linked: no question to ask.
        auto copies = hooks_.resolveFoundRows ? hooks_.resolveFoundRows(*found) : std::nullopt;
        if (!copies)
            return false;
        // The target is kept as a preorder position rather than a pointer and is looked up again
        // when the queued call runs; a null node there makes addFoundResults return false.
        const int position = preorderPosition(catalogue_.tree(), target);
        QMetaObject::invokeMethod(
            this,
            [this, position, copies = std::move(*copies)] {
                addFoundResults(nodeAtPosition(catalogue_.tree(), position), copies.files, copies.folders);
            },
            Qt::QueuedConnection);
        // True means the drop was taken; the add itself happens later.
        return true;
    }
    // Posted: the drag's own event loop ends first, then the question may be asked.
    const DiskRows rows = *decodeDiskRows(mime);
    const int position = preorderPosition(catalogue_.tree(), target);
    QMetaObject::invokeMethod(
        this, [this, position, rows] { addDiskRows(nodeAtPosition(catalogue_.tree(), position), rows); },
        Qt::QueuedConnection);
    return true;
}

bool ThemesPage::eventFilter(QObject* watched, QEvent* event)
{
    // Drops on the list go to the selected catalogue node.
    switch (event->type()) {
    // Drag enter and drag move on a list view are judged against the selected tree node and
    // offered as a copy; they are consumed either way, so the view's own drag handling never sees
    // them.
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* e = static_cast<QDropEvent*>(event);
        if (acceptsDrop(e->mimeData(), selectedNode(), false)) {
            e->setDropAction(Qt::CopyAction);
            e->accept();
        } else {
            e->ignore();
        }
        return true;
    }
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        // A drop on the list always goes into the selected node, never before it.
        if (drop(e->mimeData(), selectedNode(), false))
            e->accept();
        else
            e->ignore();
        return true;
    }
    // Other events pass on unfiltered.
    default: return QWidget::eventFilter(watched, event);
    }
}

} // namespace verolith::ui
