#pragma once
// Checking a medium against its catalogue: every catalogued folder and file (archives
// as files; their members are not on the medium as files) is looked up on the medium
// and compared by size and date, and by content when the scan stored a hash or reading
// is asked for. What the medium holds beyond the catalogue is reported as new. The
// medium is read through the scan's own folder source, so hidden folders and links
// count as the scan counts them.

#include "posix/read_only_file.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace verolith::scan {
class FolderSource;
}

namespace verolith::checks {

enum class FindingKind { Missing, Changed, Unreadable, New };

struct Finding {
    FindingKind kind = FindingKind::Missing;
    // Catalogue text: "\" + the names below the root joined by "\"; "" for the root.
    std::string path;
    bool folder = false;
    // Changed: what differs.
    bool sizeChanged = false, dateChanged = false, contentChanged = false;
    std::int64_t catalogueSize = 0, mediumSize = 0;
    double catalogueDate = 0, mediumDate = 0;
    int error = 0; // Unreadable: errno
};

struct CheckOptions {
    // Read every file whole (its readability; its content where a hash is stored).
    // Files with a stored hash are read in any case.
    bool readAll = false;
};

struct CheckCallbacks {
    // After each catalogued file: files checked so far and in all.
    std::function<void(std::int64_t done, std::int64_t total)> progress;
    std::function<bool()> stopRequested;
};

struct CheckReport {
    std::vector<Finding> findings; // in catalogue order, new entries after their folder's
    std::int64_t filesChecked = 0;
    std::int64_t foldersChecked = 0;
    std::int64_t hashesCompared = 0;
    std::int64_t missing = 0, changed = 0, unreadable = 0, added = 0;
    bool listingMissing = false; // the catalogue has no listing for the disk
    bool stopped = false;

    [[nodiscard]] bool matches() const
    {
        return !listingMissing && !stopped && missing == 0 && changed == 0 && unreadable == 0 && added == 0;
    }
};

// `diskFolder` holds the disk's listing (and hashes, when stored); `base` is where the
// medium's root is now (a folder disk's path, a disc's mount point). A base that cannot
// be read is one unreadable finding for the root. The medium's folders are read through
// `source` and its files opened through `openFile` (the file system when not given).
CheckReport checkMedium(const std::filesystem::path& diskFolder, const std::filesystem::path& base,
                        const CheckOptions& options, const CheckCallbacks& callbacks = {},
                        scan::FolderSource* source = nullptr, const posix::FileOpener& openFile = {});

// UTF-8 texts for people, the path printed by the caller between them:
// "Отсутствует", "Изменён" with the detail "размер 10 -> 12, содержимое", "Не читается"
// with the system's reason, "Новый"; and the summary line.
std::string findingLabel(const Finding& finding);
std::string findingDetail(const Finding& finding);
std::string summaryLine(const CheckReport& report);

} // namespace verolith::checks
