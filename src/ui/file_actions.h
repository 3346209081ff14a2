#pragma once
// The file actions over a selection of catalogued files and folders, for any page
// that has one (the disk page today; the search results and the user catalogue can
// call the same object): the menu state, "Открыть", "Проводник", "Копировать...",
// "Сохранить эскизы...", double-click or Enter on a file row, and dragging rows out.
// A scanned folder is reached through its path, a disc while a drive holds it, and a
// disc scanned from an image through that image while it is where it was (its files
// are taken out of it; members of archives inside an image are not reached).
// Members of ZIP and RAR archives are extracted into the temporary folder first.

#include "archive/unpack_items.h"
#include "posix/tree_copy.h"
#include "store/disk_list.h"
#include "store/entry_location.h"
#include "ui/properties_dialog.h"

#include <QObject>
#include <QPointer>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMimeData;
class QWidget;

namespace verolith::image {
class DiscImage;
class RememberedImages;
} // namespace verolith::image

namespace verolith::ui {

class CopyJob;
class FileActionPrompts;
class FileOpener;
class UnpackDialog;

struct FileActionContext {
    std::filesystem::path dataFolder;
    std::filesystem::path tempFolder; // the program's own, emptied at every start
    const store::DiskList* disks = nullptr;
    // The mount point of the drive holding the disc with this id now; nothing when no
    // drive does.
    std::function<std::optional<std::filesystem::path>(const std::string& diskId)> discRoot;
};

// Which commands the focused object allows.
struct FileCommands {
    bool open = false;      // "Открыть" and "Проводник"
    bool copy = false;      // "Копировать..."
    bool thumbnail = false; // "Сохранить эскизы..."
    bool properties = false;
};

// What the file commands act on, taken from the control in focus on any page.
struct FileTarget {
    FileSelection selection;
    // A disk in focus (the disk list, a disk node of the results or of the user's
    // catalogue): only its properties.
    std::string diskId;
    // The objects come from an archive kept in the user's catalogue (a copy of it, or a
    // link to it): their records are shown, the medium is never reached through them.
    bool offMedium = false;
    // Results shown as a tree: each copy keeps its place below this results folder,
    // and members of archives are left out.
    std::optional<store::TFileInfo> copyBelow;
};

class FileActions : public QObject {
    Q_OBJECT
public:
    // The desktop opener and the message boxes unless replaced (tests answer in code).
    FileActions(FileActionContext context, QWidget* window);
    ~FileActions() override;
    // Not owned; null restores the program's own.
    void setOpener(FileOpener* opener);
    void setPrompts(FileActionPrompts* prompts);
    // The program's temporary folder, once start-up has made it.
    void setTemporaryFolder(const std::filesystem::path& folder) { context_.tempFolder = folder; }

    FileCommands commands(const FileSelection& selection) const;
    FileCommands commands(const FileTarget& target) const;
    // The focused object is reachable: it is opened rather than its properties shown.
    bool reachable(const FileSelection& selection) const { return commands(selection).open; }

    void open(const FileSelection& selection);
    void explore(const FileSelection& selection);
    // Starts the copy and returns; copyFinished() follows. Members of archives are
    // unpacked meanwhile on this thread, unless the copy keeps places below a results
    // folder (`below`), which leaves them out.
    void copy(const FileSelection& selection, const std::optional<store::TFileInfo>& below = std::nullopt);
    bool copying() const;
    void saveThumbnails(const FileSelection& selection);
    // The rows as a drag offers them to other programs: text/uri-list, made (with
    // archive members extracted) only when the drop asks for it.
    QMimeData* dragData(const FileSelection& selection);
    // The files a drop of the selection delivers, archive members extracted now.
    std::vector<std::filesystem::path> dropFiles(const FileSelection& selection);

    UnpackDialog* unpackDialog();

signals:
    void copyFinished();
    // " Сохранение эскизов n/m" while thumbnails are written; empty when done.
    // Thumbnails saved of a run of several; `saved` < 0 when the run ended.
    void thumbnailProgress(int saved, int total);

private:
    // Where a disk's medium is now: the base of its paths, and the image they lie in
    // when it was scanned from one (the base is then the image file).
    struct Medium {
        std::filesystem::path base;
        std::shared_ptr<const image::DiscImage> image;
    };
    struct Located {
        const store::TCDInfo* disk = nullptr;
        std::optional<store::EntryLocation> location;
        bool reachable = false;
        Medium medium;
    };
    Located locate(const store::TFileInfo& record) const;
    std::optional<Medium> mediumOf(const store::TCDInfo& disk) const;
    // The file of an image taken out into the temporary folder; nothing when it did not
    // come out.
    std::optional<std::filesystem::path> extractFromImage(const Medium& medium, const store::EntryLocation& location);
    // The member extracted into the temporary folder; nothing when it did not come out.
    std::optional<std::filesystem::path> extractForOpening(const store::EntryLocation& location,
                                                           const store::TFileInfo& record);
    // The object on the medium is what the catalogue says (a file or a folder); the
    // warning otherwise.
    bool checkMedium(const store::EntryLocation& location, const Medium& medium = {});
    void copyFinishedWith(CopyJob* job, const posix::CopyResult& result, QStringList problems);
    bool saveThumbnail(const store::TCDInfo& disk, const store::TFileInfo& record, const std::filesystem::path& file,
                       bool askOverwrite, bool& cancelled);

    FileActionContext context_;
    QWidget* window_;
    std::unique_ptr<FileOpener> desktop_;
    std::unique_ptr<FileActionPrompts> messageBoxes_;
    FileOpener* opener_;
    FileActionPrompts* prompts_;
    UnpackDialog* unpack_ = nullptr;
    // The copies running; each is a window of its own, a child of the main window.
    std::vector<QPointer<CopyJob>> jobs_;
    std::filesystem::path lastCopyFolder_;
    std::filesystem::path lastThumbnailFolder_;
    std::unique_ptr<image::RememberedImages> images_;
};

// The unpack items of the selection's archive members on reachable media.
std::vector<archive::UnpackItem>
unpackItemsOf(const FileSelection& selection,
              const std::function<std::optional<store::EntryLocation>(const store::TFileInfo&)>& locate);

} // namespace verolith::ui
