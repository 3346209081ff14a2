// The search commands of the main window: the dialog "Поиск файлов", the results
// page and its two modes, the disk finder, and going from a result to its disk.

#include "ui/main_window.h"

#include "store/disk_id.h"
#include "store/listing_lookup.h"
#include "text/catalogue_name.h"
#include "ui/description_panel.h"
#include "ui/disk_finder_dialog.h"
#include "ui/disk_list_panel.h"
#include "ui/file_list_model.h"
#include "ui/file_list_pane.h"
#include "ui/folder_tree_model.h"
#include "ui/report_wizard.h"
#include "ui/search_dialog.h"
#include "ui/search_results_page.h"
#include "ui/themes_page.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

namespace verolith::ui {

namespace {

// Bit in settings_[kShowAddPanel] for the results' tree mode; applySettings reads bits 1 and 2 of
// the same value for the catalogue page's panels.
constexpr std::int32_t kResultsAsTreeBit = 4;

// The folder of a result path below the disk's root: components between "\"s, an
// archive's with its marker, which the tree's nodes do not keep.
const store::TDiskTreeNode* folderAt(const store::TDiskTree& tree, std::string_view path)
{
    // The walk starts at the root: an empty path returns the root, and a component with no child
    // of that exact name returns null.
    const store::TDiskTreeNode* node = tree.root();
    size_t start = 0;
    while (node && start < path.size()) {
        size_t stop = path.find('\\', start);
        if (stop == std::string_view::npos)
            stop = path.size();
        std::string_view name = path.substr(start, stop - start);
        start = stop + 1;
        // Empty components, as from a leading or doubled "\", are skipped. For example,
        // "\Docs\a.zip|\x" looks up "Docs", then "a.zip", then "x".
        if (name.empty())
            continue;
        if (name.back() == '|')
            name.remove_suffix(1);
        const store::TDiskTreeNode* next = nullptr;
        for (const auto& child : node->children)
            if (child->name == name) {
                next = child.get();
                break;
            }
        node = next;
    }
    return node;
}

} // namespace

void MainWindow::buildSearchActions(QMenu* searchMenu, QToolBar* tools)
{
    findAction_ = searchMenu->addAction(
        QIcon::fromTheme(QStringLiteral("edit-find"), style()->standardIcon(QStyle::SP_FileDialogContentsView)),
        QStringLiteral("Поиск"), this, &MainWindow::findFiles);
    findAction_->setObjectName(QStringLiteral("Find_TBtn"));
    findAction_->setShortcut(Qt::Key_F3);
    findAction_->setToolTip(QStringLiteral("Поиск файлов"));
    reportAction_ = searchMenu->addAction(
        QIcon::fromTheme(QStringLiteral("x-office-document"), style()->standardIcon(QStyle::SP_FileDialogDetailedView)),
        QStringLiteral("Отчёты"), this, &MainWindow::createReport);
    reportAction_->setObjectName(QStringLiteral("Report_TBtn"));
    reportAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    reportAction_->setToolTip(QStringLiteral("Создание отчётов"));
    findDiskAction_ = searchMenu->addAction(QStringLiteral("Найти диск"), this, &MainWindow::showDiskFinder);
    findDiskAction_->setObjectName(QStringLiteral("FindDisc_MenuIt"));
    findDiskAction_->setShortcut(Qt::Key_F7);
    searchMenu->addAction(QStringLiteral("Поиск дубликатов"), this, &MainWindow::findDuplicates)
        ->setObjectName(QStringLiteral("FindDuplicates_MenuIt"));
    // The menu item asks for the opposite of the button's state, and setResultsTreeMode sets the
    // button, so the two stay in step.
    treeModeAction_ = searchMenu->addAction(QStringLiteral("В виде дерева"), this,
                                            [this] { setResultsTreeMode(!treeModeButton_->isChecked()); });
    treeModeAction_->setObjectName(QStringLiteral("ShowAsTree_MenuIt"));
    // The enabled states depend on the current page, so they are worked out again each time the
    // menu opens.
    connect(searchMenu, &QMenu::aboutToShow, this, &MainWindow::updateSearchActions);

    treeModeButton_ =
        new QAction(QIcon::fromTheme(QStringLiteral("view-list-tree"), style()->standardIcon(QStyle::SP_DirIcon)),
                    QStringLiteral("Показывать результат поиска в виде дерева"), this);
    treeModeButton_->setObjectName(QStringLiteral("ShowFindAsTree_TBtn"));
    treeModeButton_->setCheckable(true);
    // On by default; applySettings then sets it from the saved bit.
    treeModeButton_->setChecked(true);
    connect(treeModeButton_, &QAction::triggered, this, [this](bool tree) { setResultsTreeMode(tree); });
    tools->addSeparator();
    tools->addAction(findAction_);
    tools->addAction(reportAction_);
    tools->addAction(treeModeButton_);

    connect(pages_, &QTabWidget::currentChanged, this, &MainWindow::pageChanged);
    connect(resultsPage_, &SearchResultsPage::currentEntryChanged, this, &MainWindow::refillDescription);
    connect(resultsPage_, &SearchResultsPage::openOnDiskPage, this, &MainWindow::openFoundOnDiskPage);
    connect(resultsPage_, &SearchResultsPage::selectionCountChanged, this, [this](int count) {
        // The count is shown only while the results page is current; pageChanged shows it when
        // that page is switched to.
        if (resultsPageShown())
            setStatus(StatusPanel::Message, QStringLiteral("Выделено объектов: %1").arg(count));
    });
    updateSearchActions();
}

bool MainWindow::resultsPageShown() const { return pages_->currentWidget() == resultsPage_; }

std::int32_t MainWindow::currentPageBit() const
{
    // The results page is tested first; any page that is neither the results nor the catalogue
    // counts as the disk page.
    if (resultsPageShown())
        return kResultsPageBit;
    return pages_->currentWidget() == static_cast<QWidget*>(themesPage_) ? kCataloguePageBit : kDiskPageBit;
}

void MainWindow::updateSearchActions()
{
    const bool results = resultsPageShown();
    const bool cataloguePage = pages_->currentWidget() == themesPage_;
    // The results' mode is changed where they show: their page, or the catalogue page
    // with the results brought in (not beside the disk browser).
    const bool resultsShown = results || (cataloguePage && showFoundPanelAction_->isChecked());
    findDiskAction_->setEnabled(!results);
    // The button shows on the results and catalogue pages but works only where results are on
    // screen.
    treeModeButton_->setVisible(results || cataloguePage);
    treeModeButton_->setEnabled(resultsShown);
    treeModeAction_->setEnabled(resultsShown);
    showAddPanelAction_->setVisible(cataloguePage);
    showAddPanelAction_->setEnabled(cataloguePage);
    showFoundPanelAction_->setVisible(cataloguePage);
    showFoundPanelAction_->setEnabled(cataloguePage);
    // The menu text names the mode the item switches to, the opposite of the button's state.
    treeModeAction_->setText(treeModeButton_->isChecked() ? QStringLiteral("В виде списка")
                                                          : QStringLiteral("В виде дерева"));
}

void MainWindow::findFiles()
{
    // The dialog is made once and reused; a new search clears the old results before the new ones
    // arrive.
    if (!searchDialog_) {
        searchDialog_ = new SearchDialog(placesContext(), this);
        connect(searchDialog_, &SearchDialog::searchStarted, this, &MainWindow::clearSearchResults);
        connect(searchDialog_, &SearchDialog::resultsFound, this, &MainWindow::showSearchResults);
    }
    const SearchScopePage scope = scopeInFocus();
    const store::TCDInfo* disk = loadedDisk();
    // The tree is given only with a loaded disk, the shown folder only for the folders scope, and
    // the catalogue node only for the catalogue scope.
    searchDialog_->prepare(scope, disk, disk ? &tree_ : nullptr,
                           scope == SearchScopePage::Folders ? shownFolder_ : nullptr,
                           scope == SearchScopePage::Catalogue ? themesPage_->selectedNode() : nullptr);
    searchDialog_->exec();
}

SearchDialogContext MainWindow::placesContext()
{
    return {paths_.dataFolder,
            disks_,
            diskListState_,
            icons_,
            *treeModel_,
            catalogue_.get(),
            [this] { return diskListPanel_->selectedGroup(); },
            &settings_};
}

// Focus on the folder tree or file list wins even on another page; otherwise the catalogue page,
// or focus inside it, picks the catalogue, and anything else the disks.
SearchScopePage MainWindow::scopeInFocus() const
{
    const QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == folderTree_ || fileList_->owns(focus)))
        return SearchScopePage::Folders;
    if (pages_->currentWidget() == themesPage_ || (focus && themesPage_->isAncestorOf(focus)))
        return SearchScopePage::Catalogue;
    return SearchScopePage::Disks;
}

ReportWizard* MainWindow::reportWizard()
{
    if (!reportWizard_)
        reportWizard_ = new ReportWizard(placesContext(), settings_, this);
    return reportWizard_;
}

void MainWindow::createReport()
{
    const SearchScopePage scope = scopeInFocus();
    const store::TCDInfo* disk = loadedDisk();
    // reportWizard() makes the wizard if needed, so reportWizard_ is set when exec is called
    // below.
    reportWizard()->prepare(resultsPage_->results(), scope, disk, disk ? &tree_ : nullptr,
                            scope == SearchScopePage::Folders ? shownFolder_ : nullptr,
                            scope == SearchScopePage::Catalogue ? themesPage_->selectedNode() : nullptr);
    reportWizard_->exec();
    // The report's settings are kept at once, as the command line reads them.
    static_cast<void>(store::saveSettings(settings_, paths_.programFolder, paths_.dataFolder));
}

void MainWindow::clearSearchResults()
{
    // A null set clears the page.
    resultsPage_->setResults(nullptr, disks_);
    // The results page is left before its tab is hidden, and the description is refilled because
    // its entry is gone.
    if (resultsPageShown())
        pages_->setCurrentIndex(0);
    pages_->setTabVisible(pages_->indexOf(resultsPage_), false);
    refillDescription();
}

void MainWindow::showSearchResults(std::shared_ptr<FoundResults> results)
{
    showFoundResults(std::move(results), QString::fromUtf8(kSearchResultsTitle));
}

void MainWindow::showFoundResults(std::shared_ptr<FoundResults> results, const QString& pageTitle)
{
    resultsPage_->setResults(std::move(results), disks_);
    const int page = pages_->indexOf(resultsPage_);
    pages_->setTabText(page, pageTitle);
    pages_->setTabVisible(page, true);
    pages_->setCurrentWidget(resultsPage_);
    const FoundResults* shown = resultsPage_->results();
    // shown can be null, for example after a null set, and then the count is 0.
    QString status = QStringLiteral("Найдено файлов: %1").arg(shown ? shown->files.size() : 0);
    // The disks whose listings could not be read are added to the count's status.
    if (const QString unread = shown ? unreadListingsText(shown->unreadDisks, disks_) : QString(); !unread.isEmpty())
        status += QStringLiteral(". ") + unread;
    setStatus(StatusPanel::Message, status);
    resultsPage_->tree()->setFocus();
}

void MainWindow::setResultsTreeMode(bool tree)
{
    treeModeButton_->setChecked(tree);
    // Only bit 4 changes and the other bits are kept: 3 becomes 7 for the tree, and 7 becomes 3
    // for the list.
    settings_[store::kShowAddPanel] =
        (settings_[store::kShowAddPanel] & ~kResultsAsTreeBit) | (tree ? kResultsAsTreeBit : 0);
    resultsPage_->setListMode(!tree);
    updateSearchActions();
}

// Three checks each warn and stop: the disk left the catalogue, its listing file is missing, or
// the folder is no longer in its tree.
void MainWindow::openFoundOnDiskPage(const std::string& diskId, const std::string& path, const std::string& name)
{
    const QString title = QString::fromLatin1(kApplicationTitle);
    store::TCDInfo* disk = store::findDiskById(disks_, diskId);
    if (!disk) {
        QMessageBox::warning(this, title,
                             QStringLiteral("Диска %1 больше нет в каталоге").arg(text::displayText(diskId)));
        return;
    }
    if (!store::findListingFile(paths_.dataFolder, diskId)) {
        QMessageBox::warning(this, title,
                             QStringLiteral("Список файлов диска «%1» не найден в каталоге: он удалён или перемещён")
                                 .arg(text::displayText(disk->Name)));
        return;
    }
    // When the disk is not in the group the panel shows, it is opened directly.
    if (!diskListPanel_->selectDisk(diskId))
        openDisk(disk); // a disk of another group than the one shown
    // The path is looked up in tree_, after the disk has been selected or opened.
    const store::TDiskTreeNode* folder = folderAt(tree_, path);
    if (!folder) {
        QMessageBox::warning(this, title,
                             QStringLiteral("Папка %1 не найдена на диске «%2»: список его файлов изменился")
                                 .arg(text::displayText(path), text::displayText(disk->Name)));
        return;
    }
    pages_->setCurrentIndex(0);
    selectFolder(folder);
    // The first file whose name matches exactly becomes current; rows with no file are passed
    // over, and with no match the current row stays as it is.
    if (!name.empty()) {
        const FolderListing& rows = fileModel_->listing();
        for (int r = 0; r < rows.rowCount(); ++r) {
            if (const auto row = rows.row(r); row.file && row.file->Name == name) {
                fileList_->setCurrentRow(r);
                break;
            }
        }
    }
    fileList_->activeView()->setFocus();
}

void MainWindow::showDiskFinder()
{
    // On the results page the command does nothing, as findDiskAction_ is disabled there.
    if (resultsPageShown())
        return;
    // The finder is made once and reused; it is shown without blocking and brought to the front.
    if (!diskFinder_)
        diskFinder_ = new DiskFinderDialog(paths_.dataFolder, disks_, *diskListPanel_, *diskInfoMemo_, this);
    diskFinder_->show();
    diskFinder_->raise();
    diskFinder_->activateWindow();
}

void MainWindow::pageChanged()
{
    const std::int32_t bit = currentPageBit();
    // tag: 0 for the disk page, 1 for the catalogue page, 2 for the results page.
    const int tag = bit == kDiskPageBit ? 0 : bit == kCataloguePageBit ? 1 : 2;
    // Each page has its own bit in the description setting.
    descriptionShown_ = (settings_[store::kShowDescription] & bit) != 0;
    {
        // Signals are blocked so that setting the check mark does not run the action's handlers as
        // if the user had toggled it.
        const QSignalBlocker blocker(showDescriptionAction_);
        showDescriptionAction_->setChecked(descriptionShown_);
    }
    if (bit == kCataloguePageBit)
        themesPage_->setDescriptionShown(descriptionShown_);
    // Results are dragged onto the catalogue from its page only.
    resultsPage_->setDragSource(bit == kCataloguePageBit);
    // Showing or hiding the disk list is offered on the disk page only.
    showDiskListAction_->setEnabled(tag == 0);
    // The button offers the next of the four plain styles of the page's list; the
    // menus mark its style.
    const ViewStyle style = pageViewStyle();
    viewActions_[static_cast<size_t>(style)]->setChecked(true);
    updateViewStyleButton(nextPlainViewStyle(style));
    placeDescriptionPanel();
    placeCataloguePanels();
    refillDescription();
    updateSearchActions();
    // The results page shows its selection count; on other pages the message is cleared.
    if (tag == 2)
        setStatus(StatusPanel::Message, QStringLiteral("Выделено объектов: %1").arg(resultsPage_->selectedCount()));
    else
        setStatus(StatusPanel::Message, {});
}

} // namespace verolith::ui
