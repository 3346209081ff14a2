// The catalogue checks of the main window: "Поиск дубликатов", whose groups go to the
// results page (every action of a search's results works on them), and "Проверить
// диск" from the disk list's menu.

#include "ui/main_window.h"

#include "image/remembered_image.h"
#include "store/content_hashes.h"
#include "store/disk_id.h"
#include "store/entry_location.h"
#include "ui/disk_list_panel.h"
#include "ui/duplicates_dialog.h"
#include "ui/search_results_page.h"
#include "ui/verify_dialog.h"

namespace verolith::ui {

void MainWindow::findDuplicates()
{
    if (!duplicatesDialog_) {
        duplicatesDialog_ = new DuplicatesDialog(paths_.dataFolder, disks_, this);
        connect(duplicatesDialog_, &DuplicatesDialog::resultsFound, this,
                [this](std::shared_ptr<FoundResults> results, qulonglong groups) {
                    const auto files = results->files.size();
                    showFoundResults(std::move(results), QStringLiteral("Дубликаты"));
                    setStatus(StatusPanel::Message,
                              QStringLiteral("Групп дубликатов: %1, файлов: %2").arg(groups).arg(files));
                });
    }
    duplicatesDialog_->prepare(diskListPanel_->selectedGroup());
    duplicatesDialog_->exec();
}

void MainWindow::verifySelectedDisk()
{
    const store::TCDInfo* disk = store::findDiskById(disks_, diskListPanel_->selectedDiskId());
    if (!disk)
        return;
    const auto folder = store::diskFolderPath(paths_.dataFolder, disk->DiskId);
    if (!folder)
        return;
    std::optional<std::filesystem::path> base =
        disk->Kind == store::kDiscKind ? discRoot(disk->DiskId) : std::optional(store::folderDiskBase(*disk));
    // A disc in no drive is checked against the image it was scanned from, when that
    // image still holds it.
    if (!base && disk->Kind == store::kDiscKind)
        if (auto remembered = image::openRememberedImage(*folder, disk->DiskId))
            base = remembered->path;
    const bool hashes = std::filesystem::exists(*folder / store::kHashContainerName);
    VerifyDialog(*disk, *folder, base, hashes, this).exec();
}

} // namespace verolith::ui
