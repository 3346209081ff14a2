#include "extract/description_pipeline.h"

#include "extract/content_hash.h"
#include "extract/description_log.h"
#include "extract/text_descriptions.h"

#include <sys/stat.h>

#include <algorithm>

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

// One file's steps, run on a worker, and what they read, stored in the file's turn.
class DescriptionPipeline::FileJob final : public OrderedJob {
public:
    FileJob(DescriptionPipeline& pipeline, std::filesystem::path path, Steps steps)
        : file(std::move(path)), pipeline_(pipeline), steps_(std::move(steps))
    {}

    void run() override
    {
        try {
            steps_(*this);
        } catch (...) {
            // Each step guards itself; nothing may leave a worker thread.
        }
        steps_ = nullptr; // its copy of the settings goes with it
    }
    void apply() override
    {
        pipeline_.store_.store(batch);
        if (failedStage >= 0)
            logDescriptionFailure(pipeline_.programFolder_, pipeline_.store_.diskFolder(), file, failedStage);
    }

    const std::filesystem::path file;
    DescriptionBatch batch;
    int failedStage = -1;

private:
    DescriptionPipeline& pipeline_;
    Steps steps_;
};

namespace {

// Jobs waiting or running per worker thread: enough to keep every core busy while the
// walk lists a folder, few enough that their results stay small.
constexpr std::size_t kJobsPerThread = 8;

} // namespace

DescriptionPipeline::DescriptionPipeline(const FileReaders& readers, DescriptionStore& store,
                                         std::filesystem::path programFolder, unsigned workerThreads,
                                         std::function<void()> beforeEachFile)
    : readers_(readers), store_(store), programFolder_(std::move(programFolder)),
      work_(workerThreads, kJobsPerThread * std::max(workerThreads, 1u), std::move(beforeEachFile))
{}

DescriptionPipeline::~DescriptionPipeline() { finish(); }

void DescriptionPipeline::finish() { work_.finish(); }

std::shared_ptr<const store::Settings> DescriptionPipeline::snapshot(const store::Settings& settings)
{
    if (!settings_ || !(*settings_ == settings))
        settings_ = std::make_shared<const store::Settings>(settings);
    return settings_;
}

void DescriptionPipeline::queue(const FileLocation& file, Steps steps, bool now)
{
    auto job = std::make_unique<FileJob>(*this, file.path(), std::move(steps));
    if (now) {
        job->run();
        work_.addFinished(std::move(job));
    } else {
        work_.add(std::move(job));
    }
}

void DescriptionPipeline::getFileDescriptions(const FileLocation& file, const FileFacts& context,
                                              const store::Settings& settings)
{
    describe(file, context, settings, false);
}

void DescriptionPipeline::getFileDescriptionsNow(const FileLocation& file, const FileFacts& context,
                                                 const store::Settings& settings)
{
    describe(file, context, settings, true);
}

void DescriptionPipeline::describe(const FileLocation& file, const FileFacts& context, const store::Settings& settings,
                                   bool now)
{
    if (earlier_ && context.folderPath && reuseEarlier(file, context, settings, now))
        return;
    if (context.kind != EntryKind::Regular)
        return; // links, FIFOs and devices are listed only
    // Deciding first spares a job and a stat of every file that no stage wants.
    StagePlan plan = planStages(readers_, context, settings);
    if (!plan.any())
        return;
    queue(
        file,
        [this, context, plan, settings = snapshot(settings)](FileJob& job) {
            if (!fileExists(job.file, readers_.open))
                return;
            int stage = kStageMp3;
            try {
                runStages(job, context, *settings, plan, stage);
            } catch (...) {
                job.failedStage = stage;
            }
        },
        now);
}

void DescriptionPipeline::runStages(FileJob& job, const FileFacts& context, const store::Settings& settings,
                                    const StagePlan& plan, int& stage) const
{
    const std::filesystem::path& file = job.file;
    DescriptionBatch& batch = job.batch;
    std::string& stream = batch.stream();
    const std::int64_t number = context.fileNumber;

    stage = kStageMp3;
    if (plan.mp3 && readers_.mp3Info(file, stream))
        batch.addDescription(number, "_MP3Info");
    stage = kStageAvi;
    if (plan.avi && readers_.aviInfo(file, stream))
        batch.addDescription(number, "_AVIInfo");
    stage = kStageExif;
    if (plan.exif && readers_.exifInfo(file, stream))
        batch.addDescription(number, "_ExifInfo");
    stage = kStagePicture;
    if (plan.picture && readers_.pictureInfo(file, stream))
        batch.addDescription(number, "_PictInfo");
    stage = kStageThumbnail;
    if (plan.thumbnail) {
        stream.clear();
        if (readers_.thumbnail(file, settings.thumbnails, stream))
            batch.addThumbnail(number);
    }
    stage = kStageText;
    if (plan.text
        && !saveTextDescription(file, context.storedName, context.lowerExtension, context.folderNumber, settings, batch,
                                readers_.open))
        job.failedStage = stage;
    stage = kStageHash;
    if (plan.hash)
        hashStage(job, context);
}

void DescriptionPipeline::hashStage(FileJob& job, const FileFacts& context) const
{
    // A file that cannot be read whole, or whose size is no longer the listed one (it
    // changed during the scan, or only the head of an archive member was extracted),
    // gets no hash rather than a wrong one.
    const ContentHash read = hashFileContents(job.file, readers_.open);
    if (read.hash && read.bytes == context.size)
        job.batch.addHash(context.fileNumber, *read.hash);
}

void DescriptionPipeline::saveArchiveHash(const FileLocation& file, const FileFacts& context,
                                          const store::Settings& settings)
{
    if (!settings.extra.contentHashes || context.kind != EntryKind::Regular)
        return;
    queue(
        file,
        [this, context](FileJob& job) {
            if (fileExists(job.file, readers_.open))
                hashStage(job, context);
        },
        false);
}

bool DescriptionPipeline::reuseEarlier(const FileLocation& file, const FileFacts& context,
                                       const store::Settings& settings, bool now)
{
    // Which earlier file a file is depends on the walk's order: decided here, in the
    // order the files are handed over; the copying is queued like a file's reading.
    if (context.lineDeferred) {
        earlier_->passOver(*context.folderPath, context.storedName);
        return false;
    }
    const auto match = earlier_->meet(*context.folderPath, context.storedName, context.size, context.date);
    if (!match)
        return false;
    reusedNumber_ = context.fileNumber;
    const bool textDescription = isTextDescription(context.storedName, context.lowerExtension, settings);
    // Hashes switched on since the earlier scan: the one thing still to read.
    const bool mayHash = settings.extra.contentHashes && context.kind == EntryKind::Regular;
    queue(
        file,
        [this, context, match = *match, textDescription, mayHash](FileJob& job) {
            const bool hashed = earlier_->copyEntries(match, context.fileNumber, context.folderNumber,
                                                      context.storedName, textDescription, job.batch);
            if (!hashed && mayHash)
                hashStage(job, context);
        },
        now);
    return true;
}

void DescriptionPipeline::saveExeIcons(const FileLocation& file, const FileFacts& context,
                                       const store::Settings& settings)
{
    if (!readers_.exeIcons || context.kind != EntryKind::Regular || context.lowerExtension != ".exe"
        || !settings.isOn(store::kSaveIcoInBase) || context.fileNumber == reusedNumber_)
        return;
    queue(
        file,
        [this, number = context.fileNumber](FileJob& job) {
            try {
                std::string smallIcon, largeIcon;
                if (!readers_.exeIcons(job.file, smallIcon, largeIcon))
                    return;
                if (!smallIcon.empty())
                    job.batch.addIcon(number, ".ico", smallIcon);
                if (!largeIcon.empty())
                    job.batch.addIcon(number, "_b.ico", largeIcon);
            } catch (...) {
                // A file without own icons shows the generic one; nothing to tell.
            }
        },
        false);
}

void DescriptionPipeline::saveEXEInfo(const FileLocation& file, const FileFacts& context,
                                      const store::Settings& settings)
{
    if (!readers_.versionInfo || context.kind != EntryKind::Regular || !settings.isOn(store::kScanExe)
        || !extensionInList(context.lowerExtension, kExecutableExtensions) || context.fileNumber == reusedNumber_)
        return;
    queue(
        file,
        [this, number = context.fileNumber](FileJob& job) {
            try {
                if (readers_.versionInfo(job.file, job.batch.stream()))
                    job.batch.addDescription(number, "_EXEInfo");
            } catch (...) {
                // Version data is optional; a reader that breaks leaves the file without it.
            }
        },
        false);
}

} // namespace verolith::extract
