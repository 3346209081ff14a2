// The page "Каталог": the user's own catalogue, loaded with the disk list and saved
// when the window closes.

#include "ui/main_window.h"

#include "text/catalogue_name.h"
#include "ui/disk_rows_mime.h"
#include "ui/file_list_model.h"
#include "ui/file_list_pane.h"
#include "ui/search_results_page.h"
#include "ui/themes_page.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QTabWidget>

namespace verolith::ui {

void MainWindow::buildThemesPage()
{
    // The catalogue looks up disk names by id; a disk no longer in the list gives an empty name.
    catalogue_ = std::make_unique<catalogue::UserCatalogue>(paths_.dataFolder, [this](std::string_view id) {
        const store::TCDInfo* disk = store::findDiskById(disks_, id);
        return disk ? disk->Name : std::string();
    });
    ThemesPageHooks hooks;
    hooks.lock = [this] { return lockCatalogue(); };
    hooks.disk = [this](const std::string& id) -> const store::TCDInfo* { return store::findDiskById(disks_, id); };
    hooks.resolveDiskRows = [this](const DiskRows& rows) -> std::optional<catalogue::DiskSelection> {
        const store::TCDInfo* disk = loadedDisk();
        // Only rows from the disk loaded now are resolved; rows from another disk give nothing.
        if (!disk || rows.diskId != loadedDiskId_)
            return std::nullopt;
        return resolveDiskRows(rows, tree_, disk->Name);
    };
    hooks.diskPageSelection = [this] { return diskPageSelection(); };
    hooks.resolveFoundRows = [this](const FoundRows& rows) -> std::optional<FoundDrop> {
        const FoundResults* results = resultsPage_->results();
        // Without results there is nothing to resolve the rows against.
        return results ? resolveFoundRows(rows, *results) : std::nullopt;
    };
    hooks.focusedResults = [this]() -> std::optional<FoundDrop> {
        const FoundResults* results = resultsPage_->results();
        QWidget* focus = QApplication::focusWidget();
        // Only focus inside the results page counts, so the cast below is applied to a widget of
        // that page.
        if (!results || !focus || !resultsPage_->owns(focus))
            return std::nullopt;
        // The rows go as a drag of them would.
        auto* view = static_cast<QAbstractItemView*>(focus);
        QModelIndexList indexes = view->selectionModel()->selectedIndexes();
        // With nothing selected, the current row is used alone.
        if (indexes.isEmpty() && view->currentIndex().isValid())
            indexes << view->currentIndex();
        // The rows go through the model's mime data and are decoded again, as a drop would do.
        std::unique_ptr<QMimeData> mime(view->model()->mimeData(indexes));
        auto rows = decodeFoundRows(mime.get());
        return rows ? resolveFoundRows(*rows, *results) : std::nullopt;
    };
    themesPage_ = new ThemesPage(*catalogue_, icons_, types_, std::move(hooks), pages_);
    // The second page, between the disks and the search results.
    pages_->insertTab(1, themesPage_, QStringLiteral("Каталог"));
}

void MainWindow::loadUserCatalogue()
{
    setStatus(StatusPanel::Message, QStringLiteral("Загрузка тематического каталога"));
    catalogue_->load();
    themesPage_->catalogueLoaded();
}

bool MainWindow::saveUserCatalogue()
{
    // Links resolved during the run keep their positions for the next one.
    auto lock = writeAccess_.tryAcquire();
    // Without the lock, nothing is written and no message is shown; the caller gets false.
    if (!lock)
        return false;
    store::WriteError error;
    if (catalogue_->save(*lock, &error))
        return true;
    QMessageBox box(QMessageBox::Critical, QString::fromLatin1(kApplicationTitle),
                    QStringLiteral("Ошибка сохранения данных\r\nНельзя записать на защищённое от записи устройство"),
                    QMessageBox::Ok, this);
    box.setDetailedText(QString::fromStdString(store::describeWriteError(error)));
    box.exec();
    return false;
}

std::optional<DiskRows> MainWindow::diskPageSelection() const
{
    // With no disk loaded, there is nothing to give.
    if (loadedDiskId_.empty())
        return std::nullopt;
    QModelIndexList indexes;
    for (int row : fileList_->selectedRows())
        indexes.append(fileModel_->index(row, 0));
    // Selected rows are encoded and decoded like a drag, so they take the same path as dropped
    // rows.
    if (!indexes.isEmpty()) {
        std::unique_ptr<QMimeData> mime(fileModel_->mimeData(indexes));
        return decodeDiskRows(mime.get());
    }
    if (!shownFolder_)
        return std::nullopt;
    // With nothing selected, the shown folder is given by its number with an empty list of files.
    return DiskRows{loadedDiskId_, {}, {shownFolder_->info.Number}};
}

} // namespace verolith::ui
