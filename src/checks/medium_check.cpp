/*
 * Compares a medium with the catalogue's listing of it. run reads the listing into children_
 * (catalogued entries grouped by catalogue folder path) and loads the stored content hashes. It
 * then walks the medium from base with checkFolder, which matches each folder's entries to the
 * catalogued names, reports missing and new entries, and recurses into matched subfolders.
 * checkFile compares size, date and, where possible, content. add keeps the report's counters in
 * step with its findings. The free functions turn findings and the report into Russian UTF-8 text.
 */
#include "checks/medium_check.h"

#include "extract/content_hash.h"
#include "scan/entry_date.h"
#include "scan/folder_source.h"
#include "store/content_hashes.h"
#include "store/listing_entries.h"
#include "store/listing_format.h"
#include "store/listing_lookup.h"
#include "store/path_case.h"
#include "text/catalogue_name.h"
#include "text/codepage.h"
#include "text/datetime.h"
#include "text/fields.h"

#include <fcntl.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>

namespace verolith::checks {

namespace {

// Dates are stored at two seconds; anything closer is the same date.
constexpr double kSameDate = 1.5 / 86400.0;

struct CatalogueChild {
    std::string name; // stored text, archive marker removed
    bool folder = false;
    // Such an entry is compared as a file on the medium, but it is not counted in totalFiles_ and
    // is not passed to fileDone.
    bool archive = false; // listed as a folder, an archive file on the medium
    std::int64_t size = 0;
    double date = 0;
    // The key used to look up the entry's stored content hash.
    std::int64_t number = 0;
};

using Children = std::unordered_map<std::string, std::vector<CatalogueChild>>; // by folder path

// For example "\a\b" gives "\a", and "\a" gives "" (the root).
std::string parentOf(const std::string& path)
{
    const size_t slash = path.rfind('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Builds catalogue paths: the root "" with "x" gives "\x", as Finding.path expects.
std::string joinPath(const std::string& folder, std::string_view name)
{
    std::string path = folder;
    path += '\\';
    path += name;
    return path;
}

// Builds the path on the medium with "/" and avoids doubling the slash after a base such as "/".
std::string childPath(const std::string& folder, const std::string& name)
{
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

class MediumCheck {
public:
    MediumCheck(const std::filesystem::path& diskFolder, const CheckOptions& options, const CheckCallbacks& callbacks,
                scan::FolderSource& source, const posix::FileOpener& openFile)
        : diskFolder_(diskFolder), options_(options), callbacks_(callbacks), source_(source), openFile_(openFile)
    {}

    CheckReport run(const std::filesystem::path& base)
    {
        // A listing that is absent or not read to the end yields a report with only listingMissing
        // set.
        auto listing = store::findEntryIgnoringCase(diskFolder_, store::kListingFileName);
        if (!listing || !readListing(*listing)) {
            report_.listingMissing = true;
            return std::move(report_);
        }
        hashes_ = store::ContentHashes::read(diskFolder_);
        // A negative result is a negative errno, stored positive in the finding for the root.
        const int fd = source_.openFolder(AT_FDCWD, base.native(), true);
        if (fd < 0) {
            add({FindingKind::Unreadable, "", true}).error = -fd;
            return std::move(report_);
        }
        checkFolder(fd, "", base.native());
        report_.stopped = stopped_;
        return std::move(report_);
    }

private:
    bool readListing(const std::filesystem::path& listing)
    {
        const store::ListingPass pass = store::forEachListingEntry(listing, [&](const store::ListingEntry& e) {
            // Archive members are never checked, since they are not files on the medium.
            if (e.inArchive || e.number == 1)
                return true;
            CatalogueChild child;
            child.number = e.number;
            if (e.folder) {
                const store::FolderLineFields fields{e.level, e.name, e.dateText, e.sizeText};
                child.archive = fields.isArchive();
                child.folder = !child.archive;
                child.name = text::trimBlanks(fields.bareName());
                if (child.archive)
                    child.size = store::parseListingSize(fields.sizeText); // the archive file's own
                // A folder line's path is the folder itself, so it is filed under its parent.
                children_[parentOf(*e.path)].push_back(std::move(child));
                return true;
            }
            child.name = text::trimBlanks(e.name);
            child.size = store::parseListingSize(e.sizeText);
            child.date = text::parseDateTimeOrNow(e.dateText);
            // A file line's path is the folder that holds it. Only these lines count toward the
            // progress total.
            children_[*e.path].push_back(std::move(child));
            ++totalFiles_;
            return true;
        });
        return pass == store::ListingPass::Done;
    }

    // Returns a reference so the caller can set error. It stays valid only until the next add.
    Finding& add(Finding finding)
    {
        switch (finding.kind) {
        case FindingKind::Missing: ++report_.missing; break;
        case FindingKind::Changed: ++report_.changed; break;
        case FindingKind::Unreadable: ++report_.unreadable; break;
        case FindingKind::New: ++report_.added; break;
        }
        report_.findings.push_back(std::move(finding));
        return report_.findings.back();
    }

    // Latches: once the callback asks to stop, it is not called again and every later check
    // returns true.
    bool stopRequested()
    {
        if (!stopped_ && callbacks_.stopRequested && callbacks_.stopRequested())
            stopped_ = true;
        return stopped_;
    }

    // Whole entries below a missing folder are not reported one by one; their files
    // still count as done.
    void skipBelow(const std::string& path)
    {
        auto found = children_.find(path);
        if (found == children_.end())
            return;
        for (const CatalogueChild& c : found->second) {
            if (c.folder)
                skipBelow(joinPath(path, c.name));
            else if (!c.archive)
                fileDone();
        }
    }

    void fileDone()
    {
        ++done_;
        if (callbacks_.progress)
            callbacks_.progress(done_, totalFiles_);
    }

    // Owns fd and closes it on every path. Each subfolder is opened relative to fd and closed by
    // its own recursive call, so one descriptor stays open per level of depth.
    void checkFolder(int fd, const std::string& path, const std::string& fsPath)
    {
        ++report_.foldersChecked;
        std::vector<scan::FolderEntry> entries;
        std::int64_t vanished = 0;
        if (const int error = source_.readFolder(fd, entries, vanished); error != 0) {
            source_.closeFolder(fd);
            add({FindingKind::Unreadable, path, true}).error = error;
            skipBelow(path);
            return;
        }
        // Hidden folders are never scanned: they are neither missing nor new.
        std::erase_if(entries, [](const scan::FolderEntry& e) { return e.isFolder && e.name.front() == '.'; });
        std::vector<std::string> stored(entries.size());
        std::unordered_map<std::string, size_t> byName, byLowerName;
        for (size_t i = 0; i < entries.size(); ++i) {
            stored[i] = text::toCatalogueName(entries[i].name);
            // On duplicate keys, emplace keeps the first index, so two medium names that differ
            // only by case both fold to the first.
            byName.emplace(stored[i], i);
            byLowerName.emplace(text::toLowerCp1251(stored[i]), i);
        }
        std::vector<bool> matched(entries.size(), false);
        auto own = children_.find(path);
        static const std::vector<CatalogueChild> none;
        const std::vector<CatalogueChild>& catalogued = own == children_.end() ? none : own->second;
        std::vector<std::pair<const CatalogueChild*, size_t>> subfolders;
        for (const CatalogueChild& c : catalogued) {
            if (stopRequested())
                break;
            // Archives (and files the scan could not list as archives) are stored with
            // their names lower-cased.
            std::optional<size_t> at;
            // The exact name is tried first, then the case-folded one. An entry already matched
            // cannot match again, so a second catalogued child with the same name is reported as
            // missing.
            if (auto exact = byName.find(c.name); exact != byName.end() && !matched[exact->second])
                at = exact->second;
            else if (auto folded = byLowerName.find(text::toLowerCp1251(c.name));
                     folded != byLowerName.end() && !matched[folded->second])
                at = folded->second;
            const std::string cPath = joinPath(path, c.name);
            // A file catalogued where the medium has a folder, or the reverse, is missing. The
            // unmatched entry is then also reported as new.
            if (!at || entries[*at].isFolder != c.folder) {
                add({FindingKind::Missing, cPath, c.folder});
                if (c.folder)
                    skipBelow(cPath);
                else if (!c.archive)
                    fileDone();
                continue;
            }
            matched[*at] = true;
            if (c.folder)
                subfolders.emplace_back(&c, *at);
            else
                checkFile(c, cPath, entries[*at], childPath(fsPath, entries[*at].name));
        }
        // New entries are reported after this folder's catalogued ones and before any subfolder's
        // findings.
        for (size_t i = 0; i < entries.size() && !stopRequested(); ++i)
            if (!matched[i])
                add({FindingKind::New, joinPath(path, stored[i]), entries[i].isFolder});
        for (const auto& [c, index] : subfolders) {
            if (stopRequested())
                break;
            const std::string cPath = joinPath(path, c->name);
            // The medium's own spelling of the name is used, which can differ in case from the
            // catalogue's.
            const int sub = source_.openFolder(fd, entries[index].name, false);
            if (sub < 0) {
                add({FindingKind::Unreadable, cPath, true}).error = -sub;
                skipBelow(cPath);
                continue;
            }
            checkFolder(sub, cPath, childPath(fsPath, entries[index].name));
        }
        source_.closeFolder(fd);
    }

    void checkFile(const CatalogueChild& c, const std::string& path, const scan::FolderEntry& entry,
                   const std::string& fsPath)
    {
        Finding changed{FindingKind::Changed, path, false};
        changed.catalogueSize = c.size;
        changed.mediumSize = entry.size;
        // Sizes are compared for archives too, since their line holds the archive file's size.
        changed.sizeChanged = c.size != entry.size;
        // An archive's line holds the archive file's size but the date of the folder
        // that holds it.
        if (!c.archive) {
            ++report_.filesChecked;
            changed.catalogueDate = c.date;
            // The medium's date is reduced to the stored two-second resolution before comparing.
            // For example, 10:00:03 against a stored 10:00:02 is within 1.5 s and counts as the
            // same date.
            changed.mediumDate = scan::dosResolutionDateTime(entry.modified);
            changed.dateChanged = std::fabs(c.date - changed.mediumDate) > kSameDate;
        }
        const auto stored = hashes_.find(c.number);
        // Only regular files are read, only when a hash is stored or readAll is set, and never
        // when the size already differs.
        if (entry.kind == scan::EntryKind::Regular && (stored || options_.readAll) && !changed.sizeChanged) {
            const extract::ContentHash read = extract::hashFileContents(fsPath, openFile_);
            if (!read.hash) {
                // An unreadable file gets only this finding, even if its size or date differed.
                add({FindingKind::Unreadable, path, false}).error = read.error;
                if (!c.archive)
                    fileDone();
                return;
            }
            // With readAll and no stored hash, the read only proves the file is readable.
            if (stored) {
                ++report_.hashesCompared;
                changed.contentChanged = *stored != *read.hash;
            }
        }
        if (changed.sizeChanged || changed.dateChanged || changed.contentChanged)
            add(std::move(changed));
        if (!c.archive)
            fileDone();
    }

    const std::filesystem::path& diskFolder_;
    const CheckOptions& options_;
    const CheckCallbacks& callbacks_;
    scan::FolderSource& source_;
    const posix::FileOpener& openFile_;
    Children children_;
    store::ContentHashes hashes_;
    CheckReport report_;
    std::int64_t totalFiles_ = 0;
    std::int64_t done_ = 0;
    bool stopped_ = false;
};

std::string dateText(double date)
{
    std::string out;
    text::appendDateTime(out, date);
    return out;
}

} // namespace

CheckReport checkMedium(const std::filesystem::path& diskFolder, const std::filesystem::path& base,
                        const CheckOptions& options, const CheckCallbacks& callbacks, scan::FolderSource* source,
                        const posix::FileOpener& openFile)
{
    // The default source lives for the whole call, which MediumCheck needs because it holds only
    // references.
    scan::PosixFolderSource posix;
    return MediumCheck(diskFolder, options, callbacks, source ? *source : posix, openFile).run(base);
}

std::string findingLabel(const Finding& f)
{
    // Changed is only ever a file finding here, so it has no folder variant.
    switch (f.kind) {
    case FindingKind::Missing: return f.folder ? "Отсутствует папка" : "Отсутствует";
    case FindingKind::Changed: return "Изменён";
    case FindingKind::Unreadable: return f.folder ? "Не читается папка" : "Не читается";
    case FindingKind::New: return f.folder ? "Новая папка" : "Новый";
    }
    return {};
}

std::string findingDetail(const Finding& f)
{
    std::string detail;
    auto add = [&](const std::string& part) {
        if (!detail.empty())
            detail += ", ";
        detail += part;
    };
    if (f.sizeChanged)
        add("размер " + std::to_string(f.catalogueSize) + " -> " + std::to_string(f.mediumSize));
    if (f.dateChanged)
        add("дата " + dateText(f.catalogueDate) + " -> " + dateText(f.mediumDate));
    if (f.contentChanged)
        add("содержимое");
    // The system's text for errno is added only for unreadable findings that carry an error.
    if (f.kind == FindingKind::Unreadable && f.error != 0)
        add(std::strerror(f.error));
    return detail;
}

std::string summaryLine(const CheckReport& r)
{
    if (r.listingMissing)
        return "Список файлов диска не найден в каталоге";
    std::string line = "Проверено файлов: " + std::to_string(r.filesChecked) + ", папок: "
                       + std::to_string(r.foldersChecked) + ", по хешу: " + std::to_string(r.hashesCompared)
                       + "; отсутствуют: " + std::to_string(r.missing) + ", изменены: " + std::to_string(r.changed)
                       + ", не читаются: " + std::to_string(r.unreadable) + ", новые: " + std::to_string(r.added);
    // Being stopped takes precedence over the "matches" suffix, and matches() is false when
    // stopped anyway.
    if (r.stopped)
        line += " (проверка остановлена)";
    else if (r.matches())
        line += ". Диск совпадает с каталогом";
    return line;
}

} // namespace verolith::checks
