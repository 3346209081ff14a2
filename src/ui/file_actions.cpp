/*
 * Carries out the commands on catalogue entries: opening, showing in the file manager, copying,
 * saving thumbnails and dragging. Each command starts from locate, which finds the entry's disk,
 * the medium it is on now (a folder disk's base, a disc root, or a remembered disc image) and the
 * entry's place there, and decides whether the entry is reachable. Before acting on an entry,
 * checkMedium confirms that it still exists and has the same kind as when it was scanned. Archive
 * members and files inside images are first brought out into the temporary folder, while plain
 * entries are used in place. Copies run as CopyJob objects, one per medium, and archive members
 * are unpacked on the calling thread while those jobs run.
 */
#include "ui/file_actions.h"

#include "archive/archive_kind.h"
#include "archive/extra_archive_kinds.h"
#include "image/image_copy.h"
#include "image/remembered_image.h"
#include "store/disk_id.h"
#include "store/file_io.h"
#include "store/indexed_container.h"
#include "text/catalogue_name.h"
#include "text/codepage.h"
#include "ui/copy_job.h"
#include "ui/file_action_prompts.h"
#include "ui/file_opener.h"
#include "ui/unpack_dialog.h"

#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <cstring>

namespace verolith::ui {
namespace {

// Goes through unsigned char, so bytes above 127 never reach tolower as negative values. A name
// with no extension gives an empty string.
std::string lowerExtension(const std::filesystem::path& file)
{
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// Members of ZIP archives (also self-extracting ones), RAR archives and the extra
// kinds (7-Zip, tar, ISO) can be taken out; those of CAB and ARJ archives cannot.
bool extractableArchive(const std::filesystem::path& archiveFile)
{
    // ".exe" counts as a self-extracting ZIP. The extra kinds are matched against the whole
    // lowered file name, not just the last extension.
    const std::string extension = lowerExtension(archiveFile);
    return extension == ".exe" || extension == ".zip"
           || archive::matchesArchiveExtension(archive::kRarArchive, extension)
           || archive::extraArchiveKindOfName(text::toLowerCp1251(archiveFile.filename().string()))
                  != archive::kNotArchive;
}

std::string ownName(const store::TFileInfo& record)
{
    // Drops one leading backslash; an empty name stays empty. For example, "\photo.jpg" gives
    // "photo.jpg".
    return !record.Name.empty() && record.Name.front() == '\\' ? record.Name.substr(1) : record.Name;
}

// The names of `path` below `folder`, where a copy keeps its place; an object that
// is the folder itself, or lies elsewhere, keeps just its own name.
std::vector<std::string> placeBelow(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    // Example with path /m/a/b/c.txt and folder /m/a: this gives {"b", "c.txt"}. The folder itself
    // gives ".", and /m/x/y gives "..", ... Either way the result falls back to the bare file
    // name. So does a path with a different root, whose relative path is empty.
    const std::filesystem::path relative = path.lexically_relative(folder);
    for (const std::filesystem::path& part : relative)
        names.push_back(part.native());
    if (folder.empty() || names.empty() || names.front() == "." || names.front() == "..")
        return {path.filename().native()};
    return names;
}

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// What is at the path on the medium now: in the image when there is one, else in the
// file system, links followed or not.
struct OnMedium {
    bool exists = false;
    bool isFolder = false;
};
// In an image, the lookup's error code is dropped, so a failed read counts as not existing. In the
// file system, a status error likewise gives a status that does not exist.
OnMedium lookOnMedium(const std::filesystem::path& path, const image::DiscImage* image,
                      const std::filesystem::path& imageFile, bool followLinks)
{
    if (image) {
        int error = 0;
        const auto entry = image::findImageEntry(*image, imageFile, path, error);
        return {entry.has_value(), entry && entry->isFolder};
    }
    std::error_code error;
    const auto status =
        followLinks ? std::filesystem::status(path, error) : std::filesystem::symlink_status(path, error);
    return {std::filesystem::exists(status), std::filesystem::is_directory(status)};
}

const SelectedObject* focusedObject(const FileSelection& selection)
{
    if (selection.objects.empty())
        return nullptr;
    // The focused index is clamped to the last object, so an index past the end still picks an
    // entry.
    return &selection.objects[std::min(selection.focused, selection.objects.size() - 1)];
}

// "t_" + the name with its extension replaced by ".jpg".
std::string thumbnailFileName(const store::TFileInfo& record)
{
    // Example: "\Photo.tiff" gives "t_Photo.jpg", and a name without an extension just gets ".jpg"
    // appended.
    std::filesystem::path name = text::toFileSystemName(ownName(record));
    name.replace_extension(".jpg");
    return "t_" + name.native();
}

class FileDragData : public QMimeData {
public:
    // Keeps its own copy of the selection, but only a reference to the actions, so the FileActions
    // object has to outlive the drag data.
    FileDragData(FileActions& actions, FileSelection selection) : actions_(actions), selection_(std::move(selection)) {}

    // The URI list, made at the drop, and whatever else was set on it (the disk rows the
    // user's catalogue takes).
    QStringList formats() const override { return QMimeData::formats() << QStringLiteral("text/uri-list"); }
    bool hasFormat(const QString& mimeType) const override
    {
        return mimeType == QLatin1String("text/uri-list") || QMimeData::hasFormat(mimeType);
    }

protected:
    // The byte-array form is the text/uri-list body: each encoded URL followed by CRLF. Every
    // other requested type gets a QVariantList of QUrl.
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override
    {
        if (mimeType != QLatin1String("text/uri-list"))
            return QMimeData::retrieveData(mimeType, type);
        // Made at the drop, once: that is when archive members are extracted.
        if (!urls_) {
            // urls_ is mutable because retrieveData is const. It is set before filling, so even an
            // empty list is not built a second time.
            urls_.emplace();
            for (const std::filesystem::path& file : actions_.dropFiles(selection_))
                urls_->push_back(QUrl::fromLocalFile(displayPath(file)));
        }
        if (type.id() == QMetaType::QByteArray) {
            QByteArray list;
            for (const QUrl& url : *urls_)
                list += url.toEncoded() + "\r\n";
            return list;
        }
        QVariantList list;
        for (const QUrl& url : *urls_)
            list.push_back(url);
        return list;
    }

private:
    FileActions& actions_;
    FileSelection selection_;
    mutable std::optional<QList<QUrl>> urls_;
};

} // namespace

// Skips entries that locate cannot place and entries that are not inside an archive. The folder
// inside the archive is everything before the member's last backslash, for example "docs\a\b.txt"
// gives "docs\a", and it is empty at the archive's top. The name comes from the record, not from
// the member.
std::vector<archive::UnpackItem>
unpackItemsOf(const FileSelection& selection,
              const std::function<std::optional<store::EntryLocation>(const store::TFileInfo&)>& locate)
{
    std::vector<archive::UnpackItem> items;
    for (const SelectedObject& object : selection.objects) {
        const auto location = locate(object.info);
        if (!location || !location->insideArchive())
            continue;
        const std::string& member = location->member;
        const size_t slash = member.rfind('\\');
        items.push_back({location->path, slash == std::string::npos ? std::string() : member.substr(0, slash),
                         ownName(object.info), location->isFolder, object.info.Size});
    }
    return items;
}

// The desktop opener and the message-box prompts are owned here and stay in use until setOpener or
// setPrompts replaces them. images_ keeps the opened disc images that mediumOf finds.
FileActions::FileActions(FileActionContext context, QWidget* window)
    : QObject(window), context_(std::move(context)), window_(window), desktop_(std::make_unique<DesktopFileOpener>()),
      messageBoxes_(std::make_unique<MessageBoxFileActionPrompts>(window)), opener_(desktop_.get()),
      prompts_(messageBoxes_.get()), images_(std::make_unique<image::RememberedImages>())
{}

// Passing null restores the owned default; the same holds for setPrompts.
void FileActions::setOpener(FileOpener* opener) { opener_ = opener ? opener : desktop_.get(); }

void FileActions::setPrompts(FileActionPrompts* prompts) { prompts_ = prompts ? prompts : messageBoxes_.get(); }

FileActions::~FileActions()
{
    // A copy still running is cancelled and waited for.
    for (const QPointer<CopyJob>& job : jobs_)
        delete job.data();
}

// Tries three sources in order. First, for a folder disk, its base while it is still a directory.
// Then the root that context_.discRoot, if set, gives for the disk id. Last, the image remembered
// for the disk's data folder. Only that last source supplies an image.
std::optional<FileActions::Medium> FileActions::mediumOf(const store::TCDInfo& disk) const
{
    if (disk.Kind == store::kFolderKind) {
        std::filesystem::path base = store::folderDiskBase(disk);
        std::error_code error;
        if (base.empty() || !std::filesystem::is_directory(base, error))
            return std::nullopt;
        return Medium{base, nullptr};
    }
    if (auto root = context_.discRoot ? context_.discRoot(disk.DiskId) : std::nullopt)
        return Medium{*root, nullptr};
    const auto folder = store::diskFolderPath(context_.dataFolder, disk.DiskId);
    if (!folder)
        return std::nullopt;
    auto remembered = images_->find(*folder, disk.DiskId);
    if (!remembered)
        return std::nullopt;
    return Medium{remembered->path, std::move(remembered->image)};
}

// Fills in disk, then medium, then location, and stops at the first that fails. reachable needs a
// location. For an archive member it also needs a medium that is not an image and an archive kind
// whose members can be extracted.
FileActions::Located FileActions::locate(const store::TFileInfo& record) const
{
    Located found;
    found.disk = context_.disks ? store::findDiskById(*context_.disks, record.DiskId) : nullptr;
    if (!found.disk)
        return found;
    auto medium = mediumOf(*found.disk);
    if (!medium)
        return found;
    found.location = store::locateEntry(medium->base, record);
    found.medium = std::move(*medium);
    found.reachable =
        found.location
        && (!found.location->insideArchive() || (!found.medium.image && extractableArchive(found.location->path)));
    return found;
}

FileCommands FileActions::commands(const FileSelection& selection) const
{
    FileCommands commands;
    const SelectedObject* focused = focusedObject(selection);
    if (!focused)
        return commands;
    const Located found = locate(focused->info);
    if (!found.disk)
        return commands;
    commands.properties = true;
    commands.open = found.reachable;
    // The root of a disk is never offered for copying.
    commands.copy = found.reachable && !found.location->isDiskRoot;
    // The thumbnail command is offered only when the disk's ico.fld container yields
    // "<Number>.jpg" for the focused entry.
    if (auto folder = store::diskFolderPath(context_.dataFolder, found.disk->DiskId)) {
        std::string bytes;
        commands.thumbnail = store::readEntry(found.disk->IcoIndex, *folder / "ico.fld",
                                              std::to_string(focused->info.Number) + ".jpg", bytes);
    }
    return commands;
}

FileCommands FileActions::commands(const FileTarget& target) const
{
    // A target that names a disk offers only Properties, and only while that disk is in the list.
    if (!target.diskId.empty()) {
        FileCommands disk;
        disk.properties = context_.disks && store::findDiskById(*context_.disks, target.diskId);
        return disk;
    }
    FileCommands commands = this->commands(target.selection);
    // An entry marked as off its medium can be neither opened nor copied, even when it is
    // reachable.
    if (target.offMedium)
        commands.open = commands.copy = false;
    return commands;
}

bool FileActions::checkMedium(const store::EntryLocation& location, const Medium& medium)
{
    // Follows links. A folder inside an archive is checked as a file, because its path is the
    // archive file.
    const auto [exists, isFolder] = lookOnMedium(location.path, medium.image.get(), medium.base, true);
    const bool wantFolder = location.isFolder && !location.insideArchive();
    const QString shown = displayPath(location.path);
    if (!exists) {
        prompts_->showWarning((wantFolder ? QStringLiteral("Путь не найден\n") : QStringLiteral("Файл не найден\n"))
                              + shown);
        return false;
    }
    // The medium changed since the scan: never open something else in its place.
    if (wantFolder && !isFolder) {
        prompts_->showWarning(QStringLiteral("Папка ") + shown
                              + QStringLiteral(" стала файлом: носитель изменился после сканирования"));
        return false;
    }
    if (!wantFolder && isFolder) {
        prompts_->showWarning(QStringLiteral("Файл ") + shown
                              + QStringLiteral(" стал папкой: носитель изменился после сканирования"));
        return false;
    }
    return true;
}

// Builds a one-entry selection whose lookup always returns this location, so unpackItemsOf yields
// one item or none. The unpack's own result is ignored: success means a regular file at the target
// afterwards.
std::optional<std::filesystem::path> FileActions::extractForOpening(const store::EntryLocation& location,
                                                                    const store::TFileInfo& record)
{
    FileSelection one;
    one.objects.push_back({record, false});
    const auto items = unpackItemsOf(one, [&](const store::TFileInfo&) { return location; });
    if (items.empty())
        return std::nullopt;
    const std::filesystem::path target = context_.tempFolder / text::toFileSystemName(items.front().name);
    // An older copy of the same name must not be opened in place of a failed one.
    std::error_code error;
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(target, error)))
        std::filesystem::remove(target, error);
    static_cast<void>(archive::unpackArchiveItems(items, context_.tempFolder));
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(target, error)))
        return std::nullopt;
    return target;
}

std::optional<std::filesystem::path> FileActions::extractFromImage(const Medium& medium,
                                                                   const store::EntryLocation& location)
{
    // Copies the entry out of the image into the temporary folder under its own file name,
    // answering Yes to every overwrite question.
    const std::string name = location.path.filename().native();
    const std::filesystem::path target = context_.tempFolder / name;
    // An older copy of the same name must not be opened in place of a failed one.
    std::error_code error;
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(target, error)))
        std::filesystem::remove(target, error);
    posix::CopyHooks hooks;
    hooks.overwrite = [](const std::filesystem::path&) { return posix::OverwriteAnswer::Yes; };
    const posix::CopyResult result =
        image::copyImageItems(medium.image, medium.base, {{location.path, {name}}}, context_.tempFolder, hooks);
    if (!result.ok() || !std::filesystem::is_regular_file(std::filesystem::symlink_status(target, error)))
        return std::nullopt;
    return target;
}

// Handles three cases. An entry in an image is checked and copied out; a folder there stands for
// the image file itself. An archive member is unpacked after its archive file is checked. A plain
// entry is checked and opened where it is.
void FileActions::open(const FileSelection& selection)
{
    const SelectedObject* focused = focusedObject(selection);
    if (!focused)
        return;
    const Located found = locate(focused->info);
    if (!found.reachable)
        return;
    const store::EntryLocation& location = *found.location;
    std::filesystem::path target = location.path;
    if (found.medium.image) {
        if (!checkMedium(location, found.medium))
            return;
        // A folder of an image is the image itself to the desktop.
        const auto extracted =
            location.isFolder ? std::optional(found.medium.base) : extractFromImage(found.medium, location);
        if (!extracted) {
            prompts_->showWarning(QStringLiteral("Файл не найден\n") + displayPath(location.path));
            return;
        }
        target = *extracted;
    } else if (location.insideArchive()) {
        // A location for the archive file itself, with no member, so checkMedium tests the archive
        // rather than the member.
        store::EntryLocation archiveFile{location.path, {}, false, false};
        if (!checkMedium(archiveFile))
            return;
        const auto extracted = extractForOpening(location, focused->info);
        if (!extracted) {
            prompts_->showWarning(QStringLiteral("Файл не найден\n") + text::displayText(location.member));
            return;
        }
        target = *extracted;
    } else if (!checkMedium(location)) {
        return;
    }
    if (!opener_->openFile(target))
        prompts_->showWarning(QStringLiteral("Ошибка запуска файла"));
}

// Does nothing when no entry is focused or the entry is not reachable. A folder is shown itself; a
// file is shown selected in its folder.
void FileActions::explore(const FileSelection& selection)
{
    const SelectedObject* focused = focusedObject(selection);
    if (!focused)
        return;
    const Located found = locate(focused->info);
    if (!found.reachable)
        return;
    const store::EntryLocation& location = *found.location;
    if (found.medium.image) {
        // What lies in an image is shown as the image file.
        if (checkMedium(location, found.medium))
            opener_->showItem(found.medium.base);
        return;
    }
    if (location.insideArchive()) {
        // A member is shown as its archive, which is opened.
        store::EntryLocation archiveFile{location.path, {}, false, false};
        if (checkMedium(archiveFile) && !opener_->openFile(location.path))
            prompts_->showWarning(QStringLiteral("Ошибка запуска файла"));
        return;
    }
    if (!checkMedium(location))
        return;
    if (location.isFolder)
        opener_->showFolder(location.path);
    else
        opener_->showItem(location.path);
}

// Made on first use, parented on the window, and reused afterwards.
UnpackDialog* FileActions::unpackDialog()
{
    if (!unpack_)
        unpack_ = new UnpackDialog(window_);
    return unpack_;
}

void FileActions::copy(const FileSelection& selection, const std::optional<store::TFileInfo>& below)
{
    // Copying goes ahead only when the focused entry can be copied, although every selected object
    // is then tried.
    if (!commands(selection).copy)
        return;
    std::error_code error;
    // A remembered folder that is no longer a directory is forgotten, so the dialog does not start
    // there.
    if (!lastCopyFolder_.empty() && !std::filesystem::is_directory(lastCopyFolder_, error))
        lastCopyFolder_.clear();
    const auto folder = prompts_->chooseCopyFolder(lastCopyFolder_);
    if (!folder || folder->empty())
        return;
    lastCopyFolder_ = *folder;

    // The results folder whose places the copies keep; members of archives are left
    // out then.
    std::optional<std::filesystem::path> keepBelow;
    // When the copy keeps places, keepBelow is set even if the results folder cannot be placed on
    // a medium. It is then an empty path, and placeBelow keeps bare names.
    if (below) {
        const Located place = locate(*below);
        keepBelow = place.location && !place.location->insideArchive() ? place.location->path : std::filesystem::path();
    }

    // One copy for the files of media at hand, one for each disc image.
    struct Run {
        std::vector<posix::CopyItem> items;
        Medium medium;
        std::string diskId;
    };
    // runs[0] gathers every entry on a medium without an image. Image runs follow from index 1,
    // one for each pair of disk id and image file.
    std::vector<Run> runs(1);
    QStringList problems;
    for (const SelectedObject& object : selection.objects) {
        const Located found = locate(object.info);
        if (!found.reachable) {
            problems << text::displayText(ownName(object.info)) + QStringLiteral(": носитель недоступен");
            continue;
        }
        const store::EntryLocation& location = *found.location;
        if (keepBelow && location.insideArchive()) {
            problems << text::displayText(ownName(object.info))
                            + QStringLiteral(": файлы архивов в режиме дерева не копируются");
            continue;
        }
        if (location.insideArchive() || location.isDiskRoot)
            continue; // members are unpacked below; the whole disk is never copied
        // Links are not followed here, so a link to a folder counts as a file.
        const auto [exists, isFolder] = lookOnMedium(location.path, found.medium.image.get(), found.medium.base, false);
        if (!exists) {
            problems << displayPath(location.path) + QStringLiteral(": ") + systemError(ENOENT);
            continue;
        }
        if (isFolder != location.isFolder) {
            problems << displayPath(location.path)
                            + (isFolder ? QStringLiteral(": стал папкой, носитель изменился после сканирования")
                                        : QStringLiteral(": стала файлом, носитель изменился после сканирования"));
            continue;
        }
        auto run = runs.begin();
        if (found.medium.image) {
            run = std::find_if(runs.begin() + 1, runs.end(), [&](const Run& r) {
                return r.diskId == found.disk->DiskId && r.medium.base == found.medium.base;
            });
            if (run == runs.end())
                run = runs.insert(runs.end(), Run{{}, found.medium, found.disk->DiskId});
        }
        run->items.push_back({location.path, keepBelow ? placeBelow(location.path, *keepBelow)
                                                       : std::vector<std::string>{location.path.filename().native()}});
    }

    bool started = false;
    for (Run& run : runs) {
        if (run.items.empty())
            continue;
        CopyRun copyRun = posix::copyItems;
        // The worker reads its own image, opened again from the image file and disk id; the
        // window's image stays on the window's thread.
        if (run.medium.image) {
            // The worker reads an image of its own: the window's stays on the window's thread.
            copyRun = [imageFile = run.medium.base, diskId = run.diskId](const std::vector<posix::CopyItem>& items,
                                                                         const std::filesystem::path& destination,
                                                                         const posix::CopyHooks& hooks) {
                const auto opened = image::openImageOfDisk(imageFile, diskId);
                if (!opened) {
                    posix::CopyResult result;
                    result.failures.push_back({imageFile, ENOENT});
                    return result;
                }
                return image::copyImageItems(opened->image, imageFile, items, destination, hooks);
            };
        }
        auto* job = new CopyJob(std::move(run.items), *folder, *prompts_, window_, std::move(copyRun));
        connect(job, &CopyJob::finished, this,
                [this, job, problems = started ? QStringList() : problems](const posix::CopyResult& result) {
                    copyFinishedWith(job, result, problems);
                });
        jobs_.emplace_back(job);
        job->start();
        started = true;
    }
    // With no job started, nothing else would report the problems, so they are shown here.
    if (!started && !problems.isEmpty())
        prompts_->showWarning(QStringLiteral("Ошибка копирования файлов\n") + problems.join(QLatin1Char('\n')));

    // In tree mode the archive members were already refused above, so there is nothing left to
    // unpack.
    if (keepBelow)
        return;
    // Members of archives come out on this thread while the copy runs.
    const auto members = unpackItemsOf(selection, [this](const store::TFileInfo& record) {
        const Located found = locate(record);
        return found.reachable ? found.location : std::nullopt;
    });
    if (!members.empty() && unpackDialog()->run(members, *folder))
        prompts_->showInformation(QStringLiteral("Распаковка завершена!"));
}

bool FileActions::copying() const
{
    // Entries whose job is already gone are skipped as not running.
    return std::any_of(jobs_.begin(), jobs_.end(), [](const QPointer<CopyJob>& job) { return job && job->running(); });
}

// Adds each failure and any cancellation to the problems. It drops this job, and any job already
// destroyed, from jobs_, reports the outcome and then emits copyFinished.
void FileActions::copyFinishedWith(CopyJob* job, const posix::CopyResult& result, QStringList problems)
{
    for (const posix::CopyFailure& failure : result.failures)
        problems << displayPath(failure.file) + QStringLiteral(": ") + systemError(failure.error);
    if (result.cancelled)
        problems << QStringLiteral("Копирование прервано");
    jobs_.erase(
        std::remove_if(jobs_.begin(), jobs_.end(), [job](const QPointer<CopyJob>& j) { return !j || j == job; }),
        jobs_.end());
    // Deleted later because this runs from the job's own finished signal.
    job->deleteLater();
    if (problems.isEmpty())
        prompts_->showInformation(QStringLiteral("Операция копирования завершена успешно!"));
    else
        prompts_->showWarning(QStringLiteral("Ошибка копирования файлов\n") + problems.join(QLatin1Char('\n')));
    emit copyFinished();
}

// Returns false without a message when no thumbnail is stored. askOverwrite is false when a save
// dialog has already asked. cancelled is only ever set, on Cancel, and never cleared here.
bool FileActions::saveThumbnail(const store::TCDInfo& disk, const store::TFileInfo& record,
                                const std::filesystem::path& file, bool askOverwrite, bool& cancelled)
{
    const auto folder = store::diskFolderPath(context_.dataFolder, disk.DiskId);
    std::string bytes;
    if (!folder || !store::readEntry(disk.IcoIndex, *folder / "ico.fld", std::to_string(record.Number) + ".jpg", bytes))
        return false;
    std::error_code error;
    // symlink_status makes a dangling link count as an existing file.
    if (askOverwrite && std::filesystem::exists(std::filesystem::symlink_status(file, error))) {
        switch (prompts_->askOverwriteThumbnail(file)) {
        case ThumbnailOverwrite::Yes: break;
        case ThumbnailOverwrite::No: return false;
        case ThumbnailOverwrite::Cancel: cancelled = true; return false;
        }
    }
    if (!store::writeFileAtomically(file, bytes)) {
        prompts_->showWarning(QStringLiteral("Ошибка записи файла!\r\nУкажите устройство доступное на запись"));
        return false;
    }
    return true;
}

void FileActions::saveThumbnails(const FileSelection& selection)
{
    if (selection.objects.empty())
        return;
    const int total = static_cast<int>(selection.objects.size());
    int saved = 0;
    bool cancelled = false;
    auto diskOf = [this](const store::TFileInfo& record) {
        return context_.disks ? store::findDiskById(*context_.disks, record.DiskId) : nullptr;
    };
    // A single entry gets a save dialog for one file, while several entries get a folder choice,
    // with each thumbnail named by thumbnailFileName.
    if (total == 1) {
        const store::TFileInfo& record = selection.objects.front().info;
        const auto file = prompts_->chooseThumbnailFile(lastThumbnailFolder_ / thumbnailFileName(record));
        if (!file)
            return;
        lastThumbnailFolder_ = file->parent_path();
        const store::TCDInfo* disk = diskOf(record);
        // The save dialog asked before overwriting.
        if (disk && saveThumbnail(*disk, record, *file, false, cancelled))
            ++saved;
    } else {
        const auto folder = prompts_->chooseThumbnailFolder(lastThumbnailFolder_);
        if (!folder)
            return;
        lastThumbnailFolder_ = *folder;
        // The window stays disabled during the loop. Progress runs from 0 up to total, and -1
        // marks the end.
        window_->setEnabled(false);
        emit thumbnailProgress(0, total);
        for (const SelectedObject& object : selection.objects) {
            const store::TCDInfo* disk = diskOf(object.info);
            if (disk && saveThumbnail(*disk, object.info, *folder / thumbnailFileName(object.info), true, cancelled))
                ++saved;
            if (cancelled)
                break;
            // The value reported is the count saved, not the count tried, and nothing is emitted
            // after a cancel.
            emit thumbnailProgress(saved, total);
        }
        window_->setEnabled(true);
        emit thumbnailProgress(-1, total);
    }
    // For example, "3/5" when two entries had no thumbnail, were declined or could not be written.
    prompts_->showInformation(QStringLiteral("Сохранено эскизов %1/%2").arg(saved).arg(total));
}

std::vector<std::filesystem::path> FileActions::dropFiles(const FileSelection& selection)
{
    // All reachable archive members are unpacked into the temporary folder first, in one call. The
    // loop below then lists each member by the path it should have there.
    auto reachableLocation = [this](const store::TFileInfo& record) {
        const Located found = locate(record);
        return found.reachable ? found.location : std::nullopt;
    };
    const auto members = unpackItemsOf(selection, reachableLocation);
    if (!members.empty())
        static_cast<void>(archive::unpackArchiveItems(members, context_.tempFolder));
    std::vector<std::filesystem::path> files;
    for (const SelectedObject& object : selection.objects) {
        const Located found = locate(object.info);
        if (!found.reachable)
            continue;
        const auto& location = found.location;
        if (found.medium.image) {
            // Files of an image come out into the temporary folder; its folders, which
            // could be the size of the disc, do not go with a drag.
            if (!location->isFolder)
                if (const auto extracted = extractFromImage(found.medium, *location))
                    files.push_back(*extracted);
        } else if (location->insideArchive())
            files.push_back(context_.tempFolder / text::toFileSystemName(ownName(object.info)));
        else
            files.push_back(location->path);
    }
    return files;
}

// Returns a new object that the caller owns; its URI list is built only when a drop asks for it.
QMimeData* FileActions::dragData(const FileSelection& selection) { return new FileDragData(*this, selection); }

} // namespace verolith::ui
