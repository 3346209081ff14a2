/*
 * Joins the places tabs and the criteria page, turns what they hold into a query and a scope, and
 * follows a SearchTask through one run. prepare is called before each showing. startSearch checks
 * the criteria, locks the controls with setRunning(true) and starts the task. The task's signals
 * then drive the status line and the bar until runFinished either reports nothing found, reports a
 * stop, or emits resultsFound and closes. A close or Esc during a run goes through askStop. A run
 * that ends while that question is open is parked in endedWhileAsking_ and endedResults_, then
 * handled once the question is answered.
 */
#include "ui/search_dialog.h"

#include "help/help_topics.h"
#include "search/search_criteria.h"
#include "search/type_names.h"
#include "text/codepage.h"
#include "ui/help_system.h"
#include "ui/main_window.h"
#include "ui/search_criteria_page.h"
#include "ui/search_task.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <climits>
#include <set>

namespace verolith::ui {

namespace {

// The caption of every message box the dialog opens.
QString title() { return QString::fromLatin1(kApplicationTitle); }

} // namespace

// The lambda runs once, on the first call. For each suffix of each known MIME type it asks the
// lookup for the name of ".suffix" and skips empty answers. The set drops duplicates, so ten
// suffixes that share one name give one entry.
QStringList searchTypeNames()
{
    // The desktop's types do not change while the program runs.
    static const QStringList names = [] {
        QMimeDatabase database;
        search::TypeNameLookup lookup;
        std::set<QString> unique;
        for (const QMimeType& type : database.allMimeTypes()) {
            for (const QString& suffix : type.suffixes()) {
                // The lookup takes and returns CP1251 text, so the suffix is converted going in
                // and the name is converted back coming out.
                const std::string& name = lookup.searchTypeName(text::toCp1251(QStringLiteral(".") + suffix));
                if (!name.empty())
                    unique.insert(text::fromCp1251(name));
            }
        }
        // std::set keeps QString's case-sensitive order, so a second, case-insensitive sort sets
        // the order the box shows.
        QStringList sorted(unique.begin(), unique.end());
        sorted.sort(Qt::CaseInsensitive);
        return sorted;
    }();
    return names;
}

// disks_ keeps a reference to the context's disk list, so that list must outlive the dialog.
SearchDialog::SearchDialog(const SearchDialogContext& context, QWidget* parent)
    : QDialog(parent), task_(std::make_unique<SearchTask>(context.dataFolder, context.disks)), disks_(context.disks)
{
    setObjectName(QStringLiteral("TFindInCDs"));
    setWindowTitle(QStringLiteral("Поиск файлов"));
    setHelpTopic(this, help::kFindTopic);

    places_ = new SearchPlaces(context, this);

    // The current moment sets the date pickers to the year that ends now.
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
    // Enter anywhere in the dialog presses "Искать"; "Отмена" is kept from taking Enter as an
    // auto-default button.
    findButton_->setDefault(true);
    cancelButton_ = new QPushButton(QStringLiteral("Отмена"), this);
    cancelButton_->setObjectName(QStringLiteral("Cancel_Btn"));
    cancelButton_->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(places_, 1);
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
    // Enter in a criterion box starts a search just as the button does; startSearch has its own
    // guards for this path.
    connect(criteria_, &SearchCriteriaPage::enterPressed, this, &SearchDialog::startSearch);
    connect(places_, &SearchPlaces::checksChanged, this, &SearchDialog::allowFound);
    connect(task_.get(), &SearchTask::foundCountChanged, this,
            [this](qulonglong found) { found_->setText(QStringLiteral("Найдено файлов: %1").arg(found)); });
    connect(task_.get(), &SearchTask::itemsDone, this, &SearchDialog::showItemsDone);
    // Tree progress switches the bar from its busy state (range 0 to 0) to a percentage.
    connect(task_.get(), &SearchTask::treeProgress, this, [this](int percent) {
        status_->setText(QStringLiteral("Идёт построение дерева поиска %1%").arg(percent));
        progress_->setRange(0, 100);
        progress_->setValue(percent);
    });
    connect(task_.get(), &SearchTask::finished, this, &SearchDialog::runFinished);
}

SearchDialog::~SearchDialog() = default;

void SearchDialog::prepare(SearchScopePage scope, const store::TCDInfo* loadedDisk, const store::TDiskTree* tree,
                           const store::TDiskTreeNode* selectedFolder, const catalogue::ThemesNode* selectedNode)
{
    // The places are prepared first, so that allowFound at the end counts the new checks.
    places_->prepare(scope, loadedDisk, tree, selectedFolder, selectedNode);
    criteria_->focusMasks();
    status_->clear();
    found_->hide();
    progress_->hide();
    allowFound();
}

bool SearchDialog::running() const { return task_->running(); }

void SearchDialog::allowFound()
{
    // While a run is on, the status line belongs to the run and "Искать" stays disabled.
    if (running())
        return;
    status_->setText(places_->checkedText());
    findButton_->setEnabled(places_->checkedCount() > 0);
}

void SearchDialog::startSearch()
{
    // The Enter signal bypasses the button, so a run in progress or nothing checked is tested here
    // again.
    if (running() || !findButton_->isEnabled())
        return;
    const CriteriaCheck check = criteria_->criteria();
    if (!check.input) {
        QMessageBox::warning(this, title(), check.error);
        return;
    }
    search::SearchQuery query = search::convertCondition(*check.input);
    // A page with no ticked criterion yields a query that uses none, and such a query is refused.
    if (!search::anyCriterionUsed(query)) {
        QMessageBox box(QMessageBox::NoIcon, title(), QStringLiteral("Не заданы критерии поиска!"), QMessageBox::Ok,
                        this);
        box.exec();
        return;
    }
    // The texts join the histories only once the query is known to be usable.
    criteria_->rememberTexts();

    // The scope is read before searchStarted goes out and before the controls are disabled.
    const SearchScope scope = places_->scope();
    emit searchStarted();
    setRunning(true);
    found_->setText(QStringLiteral("Найдено файлов: 0"));
    found_->show();
    task_->start(scope, std::move(query), search::SearchMode::Search);
}

// The override cursor set here is undone by restoreOverrideCursor, so each setRunning(true) needs
// exactly one setRunning(false): runFinished and stoppedByUser each make that one call.
void SearchDialog::setRunning(bool on)
{
    findButton_->setEnabled(!on);
    places_->setEnabled(!on);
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
    status_->setText(
        (folders ? QStringLiteral("Обработано папок %1 из %2") : QStringLiteral("Обработано дисков %1 из %2"))
            .arg(done)
            .arg(total));
    // QProgressBar takes int, so the total is capped at INT_MAX, and done is capped at total.
    progress_->setRange(0, static_cast<int>(std::min<qulonglong>(total, INT_MAX)));
    progress_->setValue(static_cast<int>(std::min(done, total)));
}

void SearchDialog::reject()
{
    // During a run, Esc and "Отмена" ask before stopping instead of closing. While the question is
    // open, a second reject does nothing.
    if (running()) {
        askStop();
        return;
    }
    if (!asking_)
        QDialog::reject();
}

void SearchDialog::closeEvent(QCloseEvent* event)
{
    // A close from the title bar is turned into reject, so it follows the same running and asking
    // checks.
    event->ignore();
    reject();
}

void SearchDialog::askStop()
{
    if (asking_)
        return;
    asking_ = true;
    // An arrow cursor shows over the busy cursor while the question is open.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    // The question runs its own event loop. runFinished can arrive while it is open and is parked
    // then.
    const auto answer = QMessageBox::question(this, title(), QStringLiteral("Вы хотите прервать поиск?"),
                                              QMessageBox::Yes | QMessageBox::No);
    QApplication::restoreOverrideCursor();
    asking_ = false;
    // The parked state is taken and cleared before acting, so the runFinished call below does not
    // park the results again.
    const bool ended = endedWhileAsking_;
    std::shared_ptr<FoundResults> results = std::move(endedResults_);
    endedWhileAsking_ = false;
    // On Yes, the run is told to stop. A run that had already ended is reported as stopped right
    // away, since its results are dropped.
    if (answer == QMessageBox::Yes) {
        task_->confirmStop();
        // A run already over has its results dropped now; a running one reports back
        // with none.
        if (ended)
            stoppedByUser();
        return;
    }
    // On No, a run that ended meanwhile is handled as if its results had just arrived.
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
    // Null results are how a confirmed stop comes back from the task.
    if (!results) {
        stoppedByUser();
        return;
    }
    setRunning(false);
    status_->clear();
    found_->hide();
    allowFound();
    // When nothing was found, the dialog stays open and the message lists the disks whose listings
    // could not be read.
    if (results->files.empty()) {
        QString text = QStringLiteral("По Вашему запросу ничего не найдено!");
        if (const QString unread = unreadListingsText(results->unreadDisks, disks_); !unread.isEmpty())
            text += QLatin1Char('\n') + unread;
        QMessageBox::information(this, title(), text);
        return;
    }
    // The results go out before accept, while the dialog is still open.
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
