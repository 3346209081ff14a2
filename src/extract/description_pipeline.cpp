#include "extract/description_pipeline.h"

#include "extract/content_hash.h"
#include "extract/description_log.h"
#include "extract/text_descriptions.h"

#include <sys/stat.h>

namespace verolith::extract {
namespace {

constexpr std::string_view kThumbnailExtensions = ".jpg.jpeg.bmp.png";
constexpr std::string_view kExecutableExtensions = ".exe.dll.ocx.bpl.drv.rll.cpl.bin.scr";
constexpr std::int32_t kThumbnailSizeFilter = 4; // bit 2 of the thumbnail filter flags

} // namespace

struct StagePlan {
    bool mp3 = false, avi = false, exif = false, picture = false, thumbnail = false, text = false, hash = false;
    bool any() const { return mp3 || avi || exif || picture || thumbnail || text || hash; }
};

namespace {

StagePlan planStages(const FileReaders& r, const FileFacts& c, const store::Settings& s)
{
    const std::string& ext = c.lowerExtension;
    StagePlan p;
    p.mp3 = r.mp3Info && ext == ".mp3" && s.isOn(store::kScanId3Tag);
    p.avi = r.aviInfo && ext == ".avi" && s.isOn(store::kScanAvi);
    p.exif = r.exifInfo && (ext == ".jpeg" || ext == ".jpg") && s.isOn(store::kScanJpeg);
    p.picture = r.pictureInfo && s.isOn(store::kScanPict);
    p.thumbnail = r.thumbnail && s.isOn(store::kScanThumbnails) && extensionInList(ext, kThumbnailExtensions);
    if (p.thumbnail && (s.thumbnails.filterFlags & kThumbnailSizeFilter)
        && c.size < std::int64_t{s.thumbnails.minFileSize} * 1024)
        p.thumbnail = false;
    p.text = isTextDescription(c.storedName, ext, s);
    p.hash = s.extra.contentHashes && !c.lineDeferred;
    return p;
}

bool fileExists(const std::filesystem::path& file, const posix::FileOpener& open)
{
    if (open)
        return open(file).isOpen();
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0;
}

} // namespace

bool extensionInList(std::string_view lowerExtension, std::string_view joinedList)
{
    return !lowerExtension.empty() && joinedList.find(lowerExtension) != std::string_view::npos;
}

DescriptionPipeline::DescriptionPipeline(const FileReaders& readers, DescriptionStore& store,
                                         std::filesystem::path programFolder)
    : readers_(readers), store_(store), programFolder_(std::move(programFolder))
{}

void DescriptionPipeline::getFileDescriptions(const std::filesystem::path& file, const FileFacts& context,
                                              const store::Settings& settings)
{
    store_.stream().clear();
    if (earlier_ && context.folderPath && reuseEarlier(file, context, settings))
        return;
    if (context.kind != EntryKind::Regular)
        return; // links, FIFOs and devices are listed only
    // Deciding first spares a stat of every file that no stage wants.
    StagePlan plan = planStages(readers_, context, settings);
    if (!plan.any() || !fileExists(file, readers_.open))
        return;
    int stage = kStageMp3;
    try {
        runStages(file, context, settings, plan, stage);
    } catch (...) {
        logDescriptionFailure(programFolder_, store_.diskFolder(), file, stage);
    }
}

void DescriptionPipeline::runStages(const std::filesystem::path& file, const FileFacts& context,
                                    const store::Settings& settings, const StagePlan& plan, int& stage)
{
    std::string& stream = store_.stream();
    const std::int64_t number = context.fileNumber;

    stage = kStageMp3;
    if (plan.mp3 && readers_.mp3Info(file, stream))
        store_.storeDescription(number, "_MP3Info");
    stage = kStageAvi;
    if (plan.avi && readers_.aviInfo(file, stream))
        store_.storeDescription(number, "_AVIInfo");
    stage = kStageExif;
    if (plan.exif && readers_.exifInfo(file, stream))
        store_.storeDescription(number, "_ExifInfo");
    stage = kStagePicture;
    if (plan.picture && readers_.pictureInfo(file, stream))
        store_.storeDescription(number, "_PictInfo");
    stage = kStageThumbnail;
    if (plan.thumbnail) {
        stream.clear();
        if (readers_.thumbnail(file, settings.thumbnails, stream))
            store_.storeThumbnail(number);
    }
    stage = kStageText;
    if (plan.text
        && !saveTextDescription(file, context.storedName, context.lowerExtension, context.folderNumber, settings,
                                store_, readers_.open))
        logDescriptionFailure(programFolder_, store_.diskFolder(), file, stage);
    stage = kStageHash;
    if (plan.hash)
        hashStage(file, context);
}

void DescriptionPipeline::hashStage(const std::filesystem::path& file, const FileFacts& context)
{
    // A file that cannot be read whole, or whose size is no longer the listed one (it
    // changed during the scan, or only the head of an archive member was extracted),
    // gets no hash rather than a wrong one.
    const ContentHash read = hashFileContents(file);
    if (read.hash && read.bytes == context.size)
        store_.storeHash(context.fileNumber, *read.hash);
}

bool DescriptionPipeline::reuseEarlier(const std::filesystem::path& file, const FileFacts& context,
                                       const store::Settings& settings)
{
    if (context.lineDeferred) {
        earlier_->passOver(*context.folderPath, context.storedName);
        return false;
    }
    const auto match = earlier_->meet(*context.folderPath, context.storedName, context.size, context.date);
    if (!match)
        return false;
    const bool hashed =
        earlier_->copyEntries(*match, context.fileNumber, context.folderNumber, context.storedName,
                              isTextDescription(context.storedName, context.lowerExtension, settings), store_);
    reusedNumber_ = context.fileNumber;
    // Hashes switched on since the earlier scan: the one thing still to read.
    if (!hashed && settings.extra.contentHashes && context.kind == EntryKind::Regular)
        hashStage(file, context);
    return true;
}

void DescriptionPipeline::saveExeIcons(const std::filesystem::path& file, const FileFacts& context,
                                       const store::Settings& settings)
{
    if (!readers_.exeIcons || context.kind != EntryKind::Regular || context.lowerExtension != ".exe"
        || !settings.isOn(store::kSaveIcoInBase) || context.fileNumber == reusedNumber_)
        return;
    try {
        std::string smallIcon, largeIcon;
        if (!readers_.exeIcons(file, smallIcon, largeIcon))
            return;
        if (!smallIcon.empty())
            store_.storeIcon(context.fileNumber, ".ico", smallIcon);
        if (!largeIcon.empty())
            store_.storeIcon(context.fileNumber, "_b.ico", largeIcon);
    } catch (...) {
        // A file without own icons shows the generic one; nothing to tell.
    }
}

void DescriptionPipeline::saveEXEInfo(const std::filesystem::path& file, const FileFacts& context,
                                      const store::Settings& settings)
{
    if (!readers_.versionInfo || context.kind != EntryKind::Regular || !settings.isOn(store::kScanExe)
        || !extensionInList(context.lowerExtension, kExecutableExtensions) || context.fileNumber == reusedNumber_)
        return;
    try {
        store_.stream().clear();
        if (readers_.versionInfo(file, store_.stream()))
            store_.storeDescription(context.fileNumber, "_EXEInfo");
    } catch (...) {
        // Version data is optional; a reader that breaks leaves the file without it.
    }
}

} // namespace verolith::extract
