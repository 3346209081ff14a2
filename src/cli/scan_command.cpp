// verolith-cli scan FOLDER | --disc DRIVE | --image FILE: a folder, disc or disc image
// scan into the catalogue, with the progress on standard error and the disk id on
// standard output.

#include "cli/commands.h"
#include "cli/disc_scan.h"
#include "cli/scan_terminal.h"
#include "image/image_scan.h"
#include "platform/linux_drives.h"
#include "scan/scan_setup.h"
#include "store/catalogue_conversion.h"
#include "store/catalogue_location.h"
#include "store/catalogue_lock.h"
#include "store/disk_commit.h"
#include "store/file_io.h"
#include "store/settings.h"
#include "text/catalogue_name.h"

#include <unistd.h>

#include <condition_variable>
#include <csignal>
#include <iostream>
#include <memory>
#include <mutex>

namespace verolith::cli {
namespace {

// The optional switches stay unset unless they are given, so applyOptions overrides only the
// settings the user named. threads is copied into the request unchanged, 0 included.
struct ScanOptions {
    std::string folder;
    std::string image; // a disc image scanned as the disc it holds
    std::optional<bool> archives;
    std::optional<bool> thumbnails;
    std::optional<bool> allText;
    std::optional<bool> hashes;
    bool yes = false;
    bool keepOnInterrupt = false;
    unsigned threads = 0;
    DiscScanOptions disc;
};

// Written by the SIGINT handler and polled by followProgress; a volatile sig_atomic_t is the type
// a signal handler may write.
volatile std::sig_atomic_t interrupted = 0;
void onInterrupt(int) { interrupted = 1; }

// The path as the user meant it, absolute and without "." or ".." or a final "/", so
// that scanning the same folder again finds its disk.
std::filesystem::path normalRoot(const std::string& folder)
{
    // lexically_normal resolves "." and ".." by their text alone, without following links.
    // Trailing slashes are then trimmed, but "/" keeps its single character. For example,
    // "./music/../docs/" run from /home becomes "/home/docs".
    auto path = std::filesystem::absolute(folder).lexically_normal();
    std::string text = path.native();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

void applyOptions(const ScanOptions& o, store::Settings& settings)
{
    // Each switch overwrites its setting only when it is given: on stores 1 and off stores 0.
    if (o.archives)
        settings[store::kScanArchive] = *o.archives ? 1 : 0;
    if (o.thumbnails)
        settings[store::kScanThumbnails] = *o.thumbnails ? 1 : 0;
    if (o.hashes)
        settings.extra.contentHashes = *o.hashes;
    if (o.allText)
        settings[store::kSaveAllTxtDescr] = *o.allText ? 1 : 0;
}

// Told by the worker as its last act, so that the scan's end is not left waiting for
// the next tick of the counters.
struct WalkEnd {
    std::mutex mutex;
    std::condition_variable ended;
    void notify()
    {
        // The mutex is taken so that the notification cannot slip in between followProgress
        // checking its predicate and starting its wait.
        std::lock_guard lock(mutex);
        ended.notify_all();
    }
};

// Shows the counters until the worker is done; Ctrl-C stops the scan.
void followProgress(scan::ScanSession& session, const ScanOptions& o, WalkEnd& end)
{
    // The carriage return and the erase-line escape are used only when standard error is a
    // terminal. Otherwise the counters are printed once, after the scan ends.
    const bool live = ::isatty(STDERR_FILENO);
    while (!session.finished()) {
        {
            std::unique_lock lock(end.mutex);
            // The wait ends at the worker's notify or after 100 ms. The counters therefore refresh
            // about ten times a second, and a Ctrl-C is seen within that time.
            end.ended.wait_for(lock, std::chrono::milliseconds(100), [&] { return session.finished(); });
        }
        if (interrupted) {
            interrupted = 0;
            // The walk is suspended while the question waits for an answer. With
            // --keep-on-interrupt nothing is asked. Without a terminal askYesNo returns false, so
            // the results are discarded.
            session.suspend();
            bool keep = o.keepOnInterrupt || askYesNo("Сохранить результаты сканирования?", false);
            session.stop(keep);
        }
        if (live)
            std::cerr << '\r' << progressLine(session.info(), scan::tickCount()) << "\x1b[K" << std::flush;
    }
    // The final counters are always printed, ending with a newline, whether or not the terminal
    // form was used.
    std::cerr << (live ? "\r" : "") << progressLine(session.info(), scan::tickCount()) << (live ? "\x1b[K\n" : "\n");
}

int runScan(const CatalogueAccess& catalogue, const ScanOptions& o)
{
    std::error_code ec;
    platform::LinuxDrives drives;
    std::optional<platform::DiscInfo> disc;
    // A drive is named only with --disc. If discToScan gives no disc, the command ends with status
    // 1 before any path is resolved.
    if (!o.disc.drive.empty() && !(disc = discToScan(drives, o.disc.drive)))
        return 1;
    const bool isImage = !o.image.empty();
    // A disc's root is its mount point, and an image path is normalized in the same way as a
    // folder.
    auto root = disc ? *disc->mountPoint : normalRoot(isImage ? o.image : o.folder);
    // An image that holds no disc stops the command before the catalogue is touched.
    if (isImage)
        if (image::DiscImageResult opened = image::openDiscImage(root); !opened.image) {
            std::cerr << image::describeImageError(opened.error, printableArgument(root.native())) << '\n';
            return 1;
        }
    // Passing ec keeps is_directory from throwing, so an error reading the path counts as "no such
    // folder".
    if (!isImage && !std::filesystem::is_directory(root, ec)) {
        std::cerr << "Нет такой папки: " << printableArgument(root.native()) << '\n';
        return 1;
    }
    const store::DataFolderResult dataFolder = store::prepareDataFolder(catalogue.dataFolder);
    if (dataFolder.status != store::DataFolderStatus::Ready) {
        std::cerr << "Нет доступа на запись в каталог " << printableArgument(catalogue.dataFolder.native()) << '\n';
        return 1;
    }
    // One writer at a time; the lock is held until the disk is stored.
    store::LockAttempt attempt = store::tryLockCatalogue(catalogue.dataFolder);
    if (!attempt.lock) {
        std::cerr << store::busyCatalogueMessage(attempt) << '\n';
        return 1;
    }
    const store::CatalogueLock& lock = *attempt.lock;
    // Runs under the lock just taken and before the disk list is read, so the list that is read
    // does not include those leftovers.
    store::removeInterruptedWriteLeftovers(lock);
    auto list = std::make_optional<store::DiskList>();
    if (store::loadDiskList(lock, *list, false).status != store::LoadStatus::Loaded) {
        std::cerr << "Не удалось прочитать "
                  << printableArgument((catalogue.dataFolder / store::kDiskListFileName).native()) << '\n';
        return 1;
    }

    const scan::ScanFolders folders{catalogue.programFolder, catalogue.dataFolder};
    store::Settings settings =
        store::initSettings(catalogue.programFolder, catalogue.dataFolder, catalogue.programFolder);
    applyOptions(o, settings);
    // A catalogue begun here is of today's layout, as the window leaves a new one;
    // without the mark the window would take it for an old one and convert it.
    if (dataFolder.firstRun && !std::filesystem::exists(catalogue.dataFolder / store::kDataConfigFileName, ec)) {
        store::Settings layout = settings;
        layout.baseVersion = store::kCurrentBaseVersion;
        // The write's result is ignored: the scan goes on whether or not the mark was written.
        static_cast<void>(store::writeFileAtomically(catalogue.dataFolder / store::kDataConfigFileName,
                                                     store::dataConfigText(layout)));
    }
    std::optional<image::ImageScan> imageScan;
    if (isImage) {
        image::ImageScanResult prepared = image::prepareImageScan(root, folders, settings);
        if (!prepared.scan) {
            std::cerr << image::describeImageError(prepared.error, printableArgument(root.native())) << '\n';
            return 1;
        }
        imageScan = std::move(prepared.scan);
    }
    // An image scan brings its own prepared request. For a disc or a folder the settings are moved
    // into the request, so from here on they are read as request.settings, as ejectAfterScan does.
    scan::ScanRequest request =
        imageScan ? imageScan->request
        : disc    ? scan::discScanRequest(root, platform::scanVolume(*disc), folders, std::move(settings))
                  : scan::folderScanRequest(root, folders, std::move(settings));
    if (disc)
        request.mediumProperties = discProperties(catalogue.dataFolder, *list, *disc, o.disc);
    if (imageScan)
        request.mediumProperties = imageProperties(catalogue.dataFolder, *list, request, o.disc);
    // asDisc chooses the wording of the replace question and of the cancel message.
    const bool asDisc = disc || imageScan;
    request.threads = o.threads;

    // The disc's question has no full stop after "удалены", the folder's has one.
    if (scan::findScannedDisk(*list, request.mode, root, request.volume) && !o.yes
        && !askYesNo(std::string("Информация по данному диску/каталогу уже имеется.\nИмеющиеся данные будут удалены")
                         + (asDisc ? "" : ".") + "\nПродолжить?",
                     false)) {
        // With no terminal the question falls back to false, so replacing an existing disk without
        // a terminal needs --yes.
        std::cerr << (asDisc ? "Сканирование отменено: диск уже в каталоге (--yes заменяет его без вопроса)\n"
                             : "Сканирование отменено: папка уже в каталоге (--yes заменяет её без вопроса)\n");
        return 1;
    }

    TerminalQuestions questions;
    scan::ScanServices services =
        imageScan ? image::imageScanServices(questions, *imageScan) : scan::standardScanServices(questions);
    if (disc)
        services.volumeReader = platform::driveVolumeReader(drives, disc->drive);
    scan::ScanSession session(lock, *list, request, services);
    if (!session.ready()) {
        // A preparation error with a path is described with that path. Otherwise a generic message
        // names the data folder.
        std::cerr << (session.preparationError()
                          ? store::describeWriteError(session.preparationError(),
                                                      printableArgument(session.preparationError().path.native()))
                          : "Не удалось подготовить папку диска в " + printableArgument(catalogue.dataFolder.native()))
                  << '\n';
        return 1;
    }
    // The handler is installed only for the walk and the previous one is restored after finish, so
    // a Ctrl-C during the earlier questions keeps its former effect.
    auto previous = std::signal(SIGINT, onInterrupt);
    WalkEnd end;
    // The callback wakes followProgress at once when the worker ends, rather than at the next 100
    // ms tick.
    session.start([&end] { end.notify(); });
    followProgress(session, o, end);
    std::atomic<std::int32_t> diskListState{0};
    // finish runs only after followProgress has returned, that is, once session.finished() is
    // true.
    scan::ScanOutcome outcome = session.finish(lock, *list, diskListState);
    std::signal(SIGINT, previous);

    const auto& info = session.info();
    // Unread folders and vanished files are reported whatever the outcome, before the result is
    // told.
    for (const std::string& folder : info.unreadableFolders())
        std::cerr << "Не удалось прочитать папку " << printableArgument(folder) << '\n';
    if (info.UnreadableFolders > 0 || info.VanishedFiles > 0)
        std::cerr << "Не прочитано папок: " << info.UnreadableFolders << ", исчезло файлов: " << info.VanishedFiles
                  << '\n';
    switch (outcome.result) {
    // The disk id printed on standard output is the command's only output on success. The tray
    // opens only after a disc scan that was not cancelled.
    case scan::ScanResult::Stored:
        if (!outcome.diskListSaved)
            std::cerr << "Диск сохранён не до конца; его допишет следующий запуск\n";
        if (outcome.cancelled)
            std::cerr << "Сканирование прервано, найденное сохранено\n";
        else if (disc)
            ejectAfterScan(drives, disc->drive, o.disc, request.settings);
        if (outcome.rescan)
            std::cerr << extract::describeRescan(*outcome.rescan) << '\n';
        std::cout << printable(outcome.diskId) << '\n';
        return 0;
    // A discarded scan, chosen by answering no to keeping the results, ends with status 1.
    case scan::ScanResult::Discarded: std::cerr << "Сканирование прервано, результаты не сохранены\n"; return 1;
    case scan::ScanResult::Failed: break;
    }
    // A failed scan comes here after the switch, naming the write error when one is known.
    std::cerr << (outcome.writeError ? store::describeWriteError(outcome.writeError,
                                                                 printableArgument(outcome.writeError.path.native()))
                                     : std::string("Не удалось записать список файлов диска"))
              << "\nСканирование остановлено, каталог не изменён\n";
    return 1;
}

} // namespace

void addScanCommand(CLI::App& app, CommandContext& context)
{
    auto options = std::make_shared<ScanOptions>();
    auto* cmd = app.add_subcommand("scan", kScanDescription);
    auto* folder = cmd->add_option("FOLDER", options->folder, "the folder to scan");
    auto* disc = cmd->add_option("--disc", options->disc.drive,
                                 "scan the disc in this drive, named by its device or its mount point");
    auto* image = cmd->add_option("--image", options->image,
                                  "scan a disc image (ISO 9660 with Joliet or Rock Ridge, UDF; .iso, or the .bin "
                                  "of a bin/cue pair) as the disc it holds, without mounting it");
    folder->excludes(disc);
    folder->excludes(image);
    disc->excludes(image);
    cmd->add_option("--producer", options->disc.producer, "disc scans: the maker stored with the disc");
    cmd->add_option("--colour", options->disc.colour, "disc scans: the cover colour stored with the disc");
    cmd->add_option("--capacity", options->disc.capacity, "disc scans: the capacity class stored with the disc");
    cmd->add_option("--disc-type", options->disc.discType, "disc scans: the disc type (CD-R, DVD+RW, ...)");
    cmd->add_option("--eject", options->disc.eject,
                    "disc scans: open the tray after the scan (on/off; default: the setting EjectAfterScan)");
    cmd->add_option("--archives", options->archives, "list archives as folders (on/off; default: the settings)");
    cmd->add_option("--thumbnails", options->thumbnails, "make thumbnails of pictures (on/off)");
    cmd->add_option("--all-text", options->allText, "store every .txt file as a description (on/off)");
    cmd->add_option("--hashes", options->hashes,
                    "store a content hash (XXH3) of every file read (on/off; default: the setting ContentHashes)");
    cmd->add_option("--threads", options->threads,
                    "threads reading folders and files (default 0: one per core; the catalogue is the same)");
    cmd->add_flag("--yes", options->yes, "replace a folder that is already catalogued without asking");
    cmd->add_flag("--keep-on-interrupt", options->keepOnInterrupt, "on Ctrl-C keep what was scanned so far");
    cmd->callback([&context, options, folder, disc, image] {
        // The three sources exclude one another, and this check requires one of them, so exactly
        // one is used.
        if (folder->count() == 0 && disc->count() == 0 && image->count() == 0)
            throw CLI::RequiredError("FOLDER, --disc or --image");
        context.action = [options](const CatalogueAccess& c) { return runScan(c, *options); };
    });
}

void addMediumCommands(CLI::App& app, CommandContext& context)
{
    addScanCommand(app, context);
    addVerifyCommand(app, context);
}

} // namespace verolith::cli
