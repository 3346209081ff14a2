#include "ui/search_dialog.h"

#include "help/help_topics.h"
#include "search/search_criteria.h"
#include "search/type_names.h"
#include "store/disk_list.h"
#include "text/catalogue_name.h"
#include "text/codepage.h"
#include "ui/disk_list_model.h"
#include "ui/disk_list_sort_model.h"
#include "ui/disk_list_state.h"
#include "ui/folder_check_model.h"
#include "ui/help_system.h"
#include "ui/main_window.h"
#include "ui/search_criteria_page.h"
#include "ui/search_task.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include <climits>
#include <set>

namespace verolith::ui {

namespace {

QString title() { return QString::fromLatin1(kApplicationTitle); }

} // namespace

QStringList searchTypeNames()
{
    QMimeDatabase database;
    search::TypeNameLookup lookup;
    std::set<QString> names;
    for (const QMimeType& type : database.allMimeTypes()) {
        for (const QString& suffix : type.suffixes()) {
            const std::string& name = lookup.searchTypeName(text::toCp1251(QStringLiteral(".") + suffix));
            if (!name.empty())
                names.insert(text::fromCp1251(name));
        }
    }
    QStringList sorted(names.begin(), names.end());
    sorted.sort(Qt::CaseInsensitive);
    return sorted;
}

SearchDialog::SearchDialog(const SearchDialogContext& context, QWidget* parent)
    : QDialog(parent), context_(context),
      task_(std::make_unique<SearchTask>(context.dataFolder, context.disks))
{
    setObjectName(QStringLiteral("TFindInCDs"));
    setWindowTitle(QStringLiteral("Поиск файлов"));
    setHelpTopic(this, help::kFindTopic);

    scopes_ = new QTabWidget(this);
    scopes_->setObjectName(QStringLiteral("SelectData_PageControl"));
    scopes_->addTab(buildDiskPage(), QStringLiteral("Диски"));
    scopes_->addTab(buildFolderPage(), QStringLiteral("Текущий диск"));
    auto* cataloguePage = new QLabel(QStringLiteral("Каталог пользователя пока не создан"), scopes_);
    cataloguePage->setObjectName(QStringLiteral("Themes_Sheet"));
    cataloguePage->setAlignment(Qt::AlignCenter);
    scopes_->addTab(cataloguePage, QStringLiteral("Каталог"));
    scopes_->setTabEnabled(static_cast<int>(SearchScopePage::Catalogue), false);
    scopes_->setMinimumWidth(260);

    criteria_ = new SearchCriteriaPage(QDateTime::currentDateTime(), this);
    criteria_->setTypeNames(searchTypeNames());

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("Status_Panel0"));
    status_->setMinimumWidth(220);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("Search_Progress"));
    progress_->setTextVisible(false);
    progress_->setMaximumHeight(16);
    progress_->hide();
    found_ = new QLabel(this);
    found_->setObjectName(QStringLiteral("Found_Lb"));
    found_->hide();

    findButton_ = new QPushButton(QStringLiteral("Искать"), this);
    findButton_->setObjectName(QStringLiteral("Find_Btn"));
    findButton_->setDefault(true);
    cancelButton_ = new QPushButton(QStringLiteral("Отмена"), this);
    cancelButton_->setObjectName(QStringLiteral("Cancel_Btn"));
    cancelButton_->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(scopes_, 1);
    top->addWidget(criteria_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(found_);
    buttons->addStretch(1);
    buttons->addWidget(findButton_);
    buttons->addWidget(cancelButton_);
    auto* statusLine = new QHBoxLayout;
    statusLine->addWidget(status_);
    statusLine->addWidget(progress_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    layout->addLayout(statusLine);
    resize(640, 400);

    connect(findButton_, &QPushButton::clicked, this, &SearchDialog::startSearch);
    connect(cancelButton_, &QPushButton::clicked, this, &SearchDialog::reject);
    connect(criteria_, &SearchCriteriaPage::enterPressed, this, &SearchDialog::startSearch);
    connect(scopes_, &QTabWidget::currentChanged, this, &SearchDialog::allowFound);
    connect(task_.get(), &SearchTask::foundCountChanged, this,
            [this](qulonglong found) { found_->setText(QStringLiteral("Найдено файлов: %1").arg(found)); });
    connect(task_.get(), &SearchTask::itemsDone, this, &SearchDialog::showItemsDone);
    connect(task_.get(), &SearchTask::treeProgress, this, [this](int percent) {
        status_->setText(QStringLiteral("Идёт построение дерева поиска %1%").arg(percent));
        progress_->setRange(0, 100);
        progress_->setValue(percent);
    });
    connect(task_.get(), &SearchTask::finished, this, &SearchDialog::runFinished);
}

SearchDialog::~SearchDialog() = default;

QWidget* SearchDialog::buildDiskPage()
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

    connect(groups_, &QComboBox::currentIndexChanged, this, [this] {
        if (groups_->currentIndex() >= 0)
            diskModel_->setGroup(groups_->currentData().toInt());
        allowFound();
    });
    connect(all, &QPushButton::clicked, this, [this] { setAllDisksChecked(true); });
    connect(none, &QPushButton::clicked, this, [this] { setAllDisksChecked(false); });
    connect(diskModel_, &DiskListModel::checkedChanged, this, &SearchDialog::allowFound);
    connect(diskView_->header(), &QHeaderView::sectionClicked, this, [this] {
        const Qt::SortOrder order =
            diskOrder_->sortOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        diskOrder_->sort(0, order);
        diskView_->header()->setSortIndicator(0, order);
    });
    return page;
}

QWidget* SearchDialog::buildFolderPage()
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
    connect(markBranches_, &QCheckBox::toggled, folderChecks_, &FolderCheckModel::setMarkBranches);
    connect(folderChecks_, &FolderCheckModel::checksChanged, this, &SearchDialog::allowFound);
    return page;
}

void SearchDialog::fillGroups()
{
    const QSignalBlocker blocker(groups_);
    const QVariant shown = groups_->currentData();
    groups_->clear();
    groups_->addItem(QStringLiteral("Все"), store::kAllDisksGroup);
    for (const auto& group : context_.disks.groups)
        groups_->addItem(text::displayText(group.name), group.number);
    const int index = shown.isValid() ? groups_->findData(shown) : 0;
    groups_->setCurrentIndex(index < 0 ? 0 : index);
    diskModel_->setGroup(groups_->currentData().toInt());
}

void SearchDialog::prepare(SearchScopePage scope, const store::TCDInfo* loadedDisk, const store::TDiskTree* tree,
                           const store::TDiskTreeNode* selectedFolder)
{
    if (context_.diskListState.mark != DiskListState::SearchCopiesCurrent) {
        context_.diskListState.mark = DiskListState::SearchCopiesCurrent;
        diskModel_->setDiskList(&context_.disks);
        fillGroups();
        const Qt::SortOrder order = context_.disks.sortFlag ? Qt::AscendingOrder : Qt::DescendingOrder;
        diskOrder_->sort(0, order);
        diskView_->header()->setSortIndicator(0, order);
    }
    if (loadedDisk != folderDisk_ || tree != tree_)
        folderChecks_->uncheckAll();
    folderDisk_ = tree && tree->root() ? loadedDisk : nullptr;
    tree_ = folderDisk_ ? tree : nullptr;
    scopes_->setTabEnabled(static_cast<int>(SearchScopePage::Folders), folderDisk_ != nullptr);
    if (scope == SearchScopePage::Folders && !folderDisk_)
        scope = SearchScopePage::Disks;
    if (scope == SearchScopePage::Folders && selectedFolder) {
        folderChecks_->uncheckAll();
        folderChecks_->setChecked(selectedFolder, true);
        // The folder is checked with everything below it, whatever the box says.
        if (!markBranches_->isChecked()) {
            folderChecks_->setMarkBranches(true);
            folderChecks_->setChecked(selectedFolder, true);
            folderChecks_->setMarkBranches(false);
        }
        folderView_->expandToDepth(0);
    }
    scopes_->setCurrentIndex(static_cast<int>(scope));
    criteria_->focusMasks();
    status_->clear();
    found_->hide();
    progress_->hide();
    allowFound();
}

bool SearchDialog::running() const { return task_->running(); }

void SearchDialog::setAllDisksChecked(bool on)
{
    for (int row = 0; row < diskModel_->rowCount(); ++row)
        diskModel_->setChecked(diskModel_->diskId(row), on);
}

void SearchDialog::allowFound()
{
    if (running())
        return;
    int count = 0;
    int total = 0;
    QString what;
    if (scopes_->currentIndex() == static_cast<int>(SearchScopePage::Folders)) {
        count = folderChecks_->checkedCount();
        total = folderChecks_->nodeCount();
        what = QStringLiteral("папок");
    } else if (scopes_->currentIndex() == static_cast<int>(SearchScopePage::Disks)) {
        count = static_cast<int>(diskModel_->checkedIds().size());
        total = diskModel_->rowCount();
        what = QStringLiteral("дисков");
    }
    status_->setText(QStringLiteral("Отмечено %1 %2 из %3").arg(count).arg(what).arg(total));
    findButton_->setEnabled(count > 0);
}

void SearchDialog::startSearch()
{
    if (running() || !findButton_->isEnabled())
        return;
    const CriteriaCheck check = criteria_->criteria();
    if (!check.input) {
        QMessageBox::warning(this, title(), check.error);
        return;
    }
    search::SearchQuery query = search::ConvertCondition(*check.input);
    if (!search::anyCriterionUsed(query)) {
        QMessageBox box(QMessageBox::NoIcon, title(), QStringLiteral("Не заданы критерии поиска!"), QMessageBox::Ok, this);
        box.exec();
        return;
    }
    criteria_->rememberTexts();

    SearchScope scope;
    if (scopes_->currentIndex() == static_cast<int>(SearchScopePage::Folders) && folderDisk_ && tree_) {
        scope.folderDisk = folderDisk_;
        scope.tree = tree_;
        scope.checkedFolders = folderChecks_->checkedPositions(*tree_);
    } else {
        // Checked disks in the order the list shows them.
        for (int row = 0; row < diskOrder_->rowCount(); ++row) {
            const std::string id = diskOrder_->index(row, 0).data(DiskListModel::DiskIdRole).toByteArray().toStdString();
            if (diskModel_->isChecked(id))
                if (const store::TCDInfo* disk = store::findDiskById(context_.disks, id))
                    scope.disks.push_back(disk);
        }
    }
    emit searchStarted();
    setRunning(true);
    found_->setText(QStringLiteral("Найдено файлов: 0"));
    found_->show();
    task_->start(scope, std::move(query), search::SearchMode::Search);
}

void SearchDialog::setRunning(bool on)
{
    findButton_->setEnabled(!on);
    scopes_->setEnabled(!on);
    criteria_->setEnabled(!on);
    progress_->setVisible(on);
    progress_->setRange(0, 0);
    if (on)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

void SearchDialog::showItemsDone(qulonglong done, qulonglong total, bool folders)
{
    status_->setText((folders ? QStringLiteral("Обработано папок %1 из %2") : QStringLiteral("Обработано дисков %1 из %2"))
                         .arg(done)
                         .arg(total));
    progress_->setRange(0, static_cast<int>(std::min<qulonglong>(total, INT_MAX)));
    progress_->setValue(static_cast<int>(std::min(done, total)));
}

void SearchDialog::reject()
{
    if (running()) {
        askStop();
        return;
    }
    if (!asking_)
        QDialog::reject();
}

void SearchDialog::closeEvent(QCloseEvent* event)
{
    event->ignore();
    reject();
}

void SearchDialog::askStop()
{
    if (asking_)
        return;
    asking_ = true;
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const auto answer = QMessageBox::question(this, title(), QStringLiteral("Вы хотите прервать поиск?"),
                                              QMessageBox::Yes | QMessageBox::No);
    QApplication::restoreOverrideCursor();
    asking_ = false;
    const bool ended = endedWhileAsking_;
    std::shared_ptr<FoundResults> results = std::move(endedResults_);
    endedWhileAsking_ = false;
    if (answer == QMessageBox::Yes) {
        task_->confirmStop();
        // A run already over has its results dropped now; a running one reports back
        // with none.
        if (ended)
            stoppedByUser();
        return;
    }
    if (ended)
        runFinished(std::move(results));
}

void SearchDialog::runFinished(std::shared_ptr<FoundResults> results)
{
    if (asking_) {
        endedWhileAsking_ = true;
        endedResults_ = std::move(results);
        return;
    }
    if (!results) {
        stoppedByUser();
        return;
    }
    setRunning(false);
    status_->clear();
    found_->hide();
    allowFound();
    if (results->files.empty()) {
        QMessageBox::information(this, title(), QStringLiteral("По Вашему запросу ничего не найдено!"));
        return;
    }
    emit resultsFound(std::move(results));
    accept();
}

void SearchDialog::stoppedByUser()
{
    setRunning(false);
    found_->hide();
    status_->clear();
    allowFound();
    QMessageBox::information(this, title(), QStringLiteral("Поиск прерван пользователем"));
}

} // namespace verolith::ui
