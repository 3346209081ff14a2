// "Поиск дубликатов": the groups of files found more than once go to the results page,
// where every action of a search's results works on them.

#include "ui/main_window.h"

#include "ui/disk_list_panel.h"
#include "ui/duplicates_dialog.h"
#include "ui/search_results_page.h"

namespace verolith::ui {

void MainWindow::findDuplicates()
{
    if (!duplicatesDialog_) {
        duplicatesDialog_ = new DuplicatesDialog(paths_.dataFolder, disks_, this);
        connect(duplicatesDialog_, &DuplicatesDialog::resultsFound, this,
                [this](std::shared_ptr<FoundResults> results, qulonglong groups) {
                    const auto files = results->files.size();
                    showSearchResults(std::move(results));
                    setStatus(StatusPanel::Message,
                              QStringLiteral("Групп дубликатов: %1, файлов: %2").arg(groups).arg(files));
                });
    }
    duplicatesDialog_->prepare(diskListPanel_->selectedGroup());
    duplicatesDialog_->exec();
}

} // namespace verolith::ui
