#pragma once
// "Свойства объекта": what the catalogue knows about a disk (name, label, serial,
// used space, the medium's properties, groups, description and notes) or about one or
// several files and folders (type, folder, size, contents, thumbnail and, for a single
// object, its stored descriptions, which the user edits here).
//
// The dialog keeps disk ids, never records: every write takes the catalogue's writer
// lock, which may read the disk list again, and looks the disk up afterwards.

#include "store/catalogue_lock.h"
#include "store/catalogue_records.h"
#include "store/disk_list.h"
#include "store/settings.h"

#include <QDialog>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;
class QToolBar;
class QWidget;

namespace verolith::ui {

class FileTypeNames;
class HelpSystem;
class IconLibrary;

// One object of a file selection.
struct SelectedObject {
    store::TFileInfo info; // a folder's Name starts with a backslash
    bool archive = false;  // a folder that is an archive listed as a folder
};

// The files and folders the command runs on, with totals over whole subtrees.
struct FileSelection {
    std::vector<SelectedObject> objects;
    std::int64_t files = 0;
    std::int64_t folders = 0;
    size_t focused = 0; // the object under the cursor, which single-object commands act on
};

struct PropertiesContext {
    std::filesystem::path dataFolder;
    store::DiskList* disks = nullptr;
    // The writer lock for one change; null when the user was told it cannot be had.
    std::function<std::shared_ptr<store::CatalogueLock>()> lockCatalogue;
    IconLibrary* icons = nullptr;
    FileTypeNames* types = nullptr;
    const store::Settings* settings = nullptr;
    HelpSystem* help = nullptr;
};

// The folder line of an object: a disc's path below its root, or a scanned folder's
// source folder with the path below the root; archive markers removed.
QString folderLineText(const store::TCDInfo& disk, std::string_view catalogPath);

class PropertiesDialog : public QDialog {
    Q_OBJECT
public:
    explicit PropertiesDialog(PropertiesContext context, QWidget* parent = nullptr);

    // Fill the disk page or the file page; the other page is hidden.
    void showDisk(const std::string& diskId);
    void showFiles(const FileSelection& selection);

    void accept() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildDiskPage();
    QWidget* buildFilePage();
    void showPage(int index);
    void acceptDisk();

    // Description commands of the file page; each writes at once.
    void showDescription(int row);
    bool offerSave();
    void newDescription();
    void addDescription();
    void saveDescription();
    void renameDescription();
    void deleteDescription();
    void showAsDos();
    // Another name of the list equals it, letter case ignored (`except` not counted).
    bool nameTaken(const QString& name, int except) const;
    void warnNameTaken();
    // Runs a change of the object's "descr.fld" under the writer lock.
    bool changeDescriptions(const std::function<bool(store::TSortArray&, const std::filesystem::path&)>& change);
    std::string entryName(const QString& name) const;
    void setMemoText(const QString& text);

    PropertiesContext context_;
    std::string diskId_;
    bool diskPage_ = false;

    // File page state.
    std::int32_t number_ = -1;
    QString currentName_; // the description the memo shows; empty: none
    bool modified_ = false;
    bool loading_ = false;

    QTabWidget* pages_ = nullptr;
    // Disk page.
    QLineEdit* discName_ = nullptr;
    QLineEdit* discLabel_ = nullptr;
    QLabel* serial_ = nullptr;
    QLabel* busy_ = nullptr;
    QWidget* advanced_ = nullptr;
    QComboBox* producer_ = nullptr;
    QComboBox* colour_ = nullptr;
    QComboBox* capacity_ = nullptr;
    QComboBox* discType_ = nullptr;
    QListWidget* groups_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    QLabel* discIcon_ = nullptr;
    // File page.
    QLabel* objectIcon_ = nullptr;
    QLabel* objectName_ = nullptr;
    QLabel* fileDiscIcon_ = nullptr;
    QLineEdit* fileDisc_ = nullptr;
    QLabel* thumbnail_ = nullptr;
    QLineEdit* fileType_ = nullptr;
    QLineEdit* folder_ = nullptr;
    QLabel* size_ = nullptr;
    QLabel* contents_ = nullptr;
    QLabel* contentsCaption_ = nullptr;
    QWidget* descrPanel_ = nullptr;
    QListWidget* descrNames_ = nullptr;
    QPlainTextEdit* descrText_ = nullptr;
};

} // namespace verolith::ui
