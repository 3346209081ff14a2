#pragma once
// The dialog "Поиск файлов": where to search (checked disks of a group, checked
// folders of the loaded disk, checked nodes of the user's catalogue), the criteria,
// and the run with its progress. The run goes on a thread of its own; "Отмена" or Esc asks before stopping it, and a
// confirmed stop leaves no results.

#include "ui/found_results.h"
#include "ui/search_places.h"

#include <QDialog>

#include <filesystem>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace verolith::ui {

class SearchCriteriaPage;
class SearchTask;

class SearchDialog : public QDialog {
    Q_OBJECT
public:
    SearchDialog(const SearchDialogContext& context, QWidget* parent = nullptr);
    ~SearchDialog() override;

    // Before showing: the disk list and the catalogue copied again when they changed,
    // the loaded disk's folders, the selected folder or catalogue node checked with its
    // branch in its scope, and the scope's page shown.
    void prepare(SearchScopePage scope, const store::TCDInfo* loadedDisk, const store::TDiskTree* tree,
                 const store::TDiskTreeNode* selectedFolder, const catalogue::ThemesNode* selectedNode = nullptr);
    bool running() const;

public slots:
    // "Искать".
    void startSearch();
    void reject() override;

signals:
    // A run begins: the window's previous results go.
    void searchStarted();
    // A run found something; the dialog closes after this.
    void resultsFound(std::shared_ptr<ui::FoundResults> results);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Counts the checked places of the page shown; "Искать" needs one.
    void allowFound();
    void setRunning(bool on);
    void askStop();
    void runFinished(std::shared_ptr<FoundResults> results);
    void stoppedByUser();
    void showItemsDone(qulonglong done, qulonglong total, bool folders);

    std::unique_ptr<SearchTask> task_;
    const store::DiskList& disks_;
    bool asking_ = false;
    // A run that ended while the stop question was open.
    bool endedWhileAsking_ = false;
    std::shared_ptr<FoundResults> endedResults_;

    SearchPlaces* places_ = nullptr;
    SearchCriteriaPage* criteria_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* found_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* findButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

// The type names offered by the type box: every extension the desktop knows, named
// as the type criterion names it.
QStringList searchTypeNames();

} // namespace verolith::ui
