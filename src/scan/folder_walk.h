#pragma once
// The directory walk: every folder and file below the root becomes a line of the raw
// listing, every file passes the description pipeline, archives become folders through
// the archive readers. Per folder the listing holds the folder line, its plain files,
// the archives that could not be listed, its subfolders recursively, then its listed
// archives. Only the folder sizes and one folder's archive lines are held in memory.

#include "extract/description_pipeline.h"
#include "scan/archive_seam.h"
#include "scan/folder_read_ahead.h"
#include "scan/folder_source.h"
#include "scan/raw_listing.h"
#include "scan/scan_info.h"
#include "scan/scan_settings.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace verolith::scan {

struct WalkServices {
    TScanInfo& info;
    LiveScanSettings& settings;
    extract::DescriptionPipeline& pipeline;
    const ArchiveSeam& archives;
    FolderSource& source;
    // A read of the medium failed with this errno: true to stop the scan (the caller
    // has then set the cancel flag), false to repeat the read.
    std::function<bool(int error)> stopOnMediumError;
    // Called where the walk checks the cancel flag: waits while the scan is suspended.
    std::function<void()> checkpoint;
    // Threads reading folders ahead of the walk (when the source allows it).
    unsigned readAheadThreads = 0;
};

class FolderWalk {
public:
    FolderWalk(WalkServices services, std::filesystem::path diskFolder, RawListing& listing);

    // Walks the root recursively and returns its total size; the root's line gets the
    // zero date. Stops early when the cancel flag is set.
    std::int64_t scanFolder(const std::filesystem::path& root);

    // Index i holds the size of the i-th folder line (1 for the root).
    const std::vector<std::int64_t>& folderSizes() const { return folderSizes_; }

private:
    struct DeferredArchive {
        std::string fileSystemName;
        std::string lowerName; // stored catalogue text, lower-cased as the listing writes it
        std::int64_t size = 0;
        double date = 0.0;
    };
    // A member of the archive being written whose description is to be read.
    struct PendingMember {
        std::string path; // inside the archive, as the extractor is asked for it
        WalkContext context;
    };
    struct FolderState {
        std::string path;          // file-system bytes, for display and for the readers
        std::string cataloguePath; // "" for the root, "\docs" below it: stored catalogue text
        int level = 0;
        double date = 0.0;
        std::int64_t number = 0; // the folder line's file number
        std::int64_t index = 0;  // among the folder lines
        std::int64_t size = 0;
        std::vector<DeferredArchive> deferred;
        ArchiveListing archiveLines;
    };

    std::int64_t walkFolder(const std::string& name, const std::string& path, const std::string& parentCataloguePath,
                            int level, double date);
    void listFiles(FolderState& folder, const std::vector<FolderEntry>& entries);
    void listDeferredArchives(FolderState& folder);
    void writeArchiveLines(FolderState& folder);
    void readMemberDescriptions(const FolderState& folder, const ArchiveListingEntry& archive,
                                std::vector<PendingMember>& members);
    void writePlainFile(const extract::FileLocation& file, const WalkContext& context, double date);
    WalkContext contextFor(const FolderState& folder, std::string storedName, std::int64_t size, EntryKind kind);
    // The listing's date-time of a modification time.
    double entryDate(std::time_t modified);
    void recordSize(const FolderState& folder);
    [[nodiscard]] bool cancelled();

    WalkServices services_;
    std::filesystem::path diskFolder_;
    RawListing& listing_;
    std::vector<std::int64_t> folderSizes_;
    FolderReadAhead* readAhead_ = nullptr; // during scanFolder
    struct CachedDate {
        bool valid = false;
        std::time_t modified = 0;
        double date = 0.0;
    };
    std::array<CachedDate, 64> dates_;
};

} // namespace verolith::scan
