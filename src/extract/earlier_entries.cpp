/*
 * Loads the earlier disk's listing into a map of files keyed by catalogue path. During a rescan it
 * matches each file of the new walk against that map. It then copies a matched file's container
 * entries under the file's new number. meet and passOver mark files as met, and meet tallies them,
 * under the mutex. copyEntries reads only what load filled. finish, called after the walk, counts
 * the unmet files as removed and hands the tallies over.
 */
#include "extract/earlier_entries.h"

#include "extract/description_store.h"
#include "store/container_entry.h"
#include "store/content_hashes.h"
#include "store/indexed_container.h"
#include "store/listing_entries.h"
#include "store/listing_format.h"
#include "store/listing_lookup.h"
#include "store/path_case.h"
#include "text/codepage.h"
#include "text/datetime.h"
#include "text/fields.h"

#include <cmath>

namespace verolith::extract {

namespace {

// Dates are stored at two seconds; anything closer is the same date.
constexpr double kSameDate = 1.5 / 86400.0;

// Folder "\docs" and name "a.txt" give "\docs\a.txt"; the root's "" gives "\a.txt".
std::string pathOf(const std::string& folderPath, std::string_view name)
{
    std::string path = folderPath;
    path += '\\';
    path += name;
    return path;
}

} // namespace

std::unique_ptr<EarlierEntries> EarlierEntries::load(const std::filesystem::path& diskFolder)
{
    auto listing = store::findEntryIgnoringCase(diskFolder, store::kListingFileName);
    if (!listing)
        return nullptr;
    // Built with new because the constructor is private, out of make_unique's reach.
    std::unique_ptr<EarlierEntries> owner(new EarlierEntries(diskFolder));
    EarlierEntries& earlier = *owner;
    std::int64_t folderNumber = 0;
    const store::ListingPass pass = store::forEachListingEntry(*listing, [&](const store::ListingEntry& e) {
        if (e.folder) {
            folderNumber = e.number; // a folder's files follow its line
            return true;
        }
        // Archive members never enter the map, so they can be neither matched nor counted as
        // removed.
        if (e.inArchive)
            return true;
        const std::string path = pathOf(*e.path, text::trimBlanks(e.name));
        File file{e.number, folderNumber, store::parseListingSize(e.sizeText), text::parseDateTimeOrNow(e.dateText),
                  false};
        // A duplicate path keeps its first entry and is not queued in order_ again, so finish
        // counts it at most once.
        if (earlier.files_.emplace(path, file).second)
            earlier.order_.push_back(path);
        return true;
    });
    // A pass that does not end as Done gives no earlier entries at all, so a partly read listing
    // is never matched against.
    if (pass != store::ListingPass::Done)
        return nullptr;
    for (auto [index, name] :
         {std::pair{&earlier.descrIndex_, kDescriptionContainerName}, std::pair{&earlier.icoIndex_, kIconContainerName},
          std::pair{&earlier.hashIndex_, store::kHashContainerName}})
        if (auto container = store::findEntryIgnoringCase(diskFolder, name))
            *index = store::readIndexOf(*container);
    return owner;
}

std::optional<EarlierEntries::Match> EarlierEntries::meet(const std::string& folderPath, std::string_view storedName,
                                                          std::int64_t size, double date)
{
    std::string path = pathOf(folderPath, storedName);
    std::lock_guard lock(mutex_);
    auto found = files_.find(path);
    if (found == files_.end()) {
        ++counts_.added;
        counts_.addedPaths.push_back(std::move(path));
        return std::nullopt;
    }
    File& file = found->second;
    // Marked even when changed, so a changed file is not also counted as removed.
    file.met = true;
    // Dates are in days: a one-second gap (1/86400) is under 1.5 s, so the file stays unchanged;
    // any size difference makes it changed.
    if (file.size != size || std::fabs(file.date - date) > kSameDate) {
        ++counts_.changed;
        counts_.changedPaths.push_back(std::move(path));
        return std::nullopt;
    }
    ++counts_.unchanged;
    return Match{file.number, file.folderNumber};
}

void EarlierEntries::passOver(const std::string& folderPath, std::string_view storedName)
{
    std::lock_guard lock(mutex_);
    // Marks whichever of the two forms the earlier listing holds; nothing is counted.
    for (const std::string& path :
         {pathOf(folderPath, storedName), pathOf(folderPath, text::toLowerCp1251(storedName))})
        if (auto found = files_.find(path); found != files_.end())
            found->second.met = true;
}

bool EarlierEntries::copyKey(const char* container, const store::TSortArray& index, std::int64_t oldKey,
                             std::int64_t newKey, DescriptionBatch& batch)
{
    const std::filesystem::path path = diskFolder_ / container;
    const std::string oldPrefix = std::to_string(oldKey);
    bool copied = false;
    std::string data;
    // The numeric prefix is swapped: old key 17, entry "17_MP3Info" and new key 42 give
    // "42_MP3Info". Unreadable entries are skipped.
    for (const std::string& name : store::listEntryNames(index, path, oldPrefix + "_*")) {
        if (!store::readEntry(index, path, name, data))
            continue;
        copied |= batch.addCopied(container, std::to_string(newKey) + name.substr(oldPrefix.size()), data);
    }
    return copied;
}

bool EarlierEntries::copyEntries(const Match& match, std::int64_t number, std::int64_t folderNumber,
                                 std::string_view storedName, bool textDescription, DescriptionBatch& batch)
{
    // Only the hash copy's result is returned; the caller reads a hash only when none was copied.
    copyKey(kDescriptionContainerName, descrIndex_, match.number, number, batch);
    copyKey(kIconContainerName, icoIndex_, match.number, number, batch);
    const bool hashed = copyKey(store::kHashContainerName, hashIndex_, match.number, number, batch);
    if (textDescription) {
        // Only this file's own entry of its folder: other description files of the
        // folder come with their own files.
        const std::filesystem::path path = diskFolder_ / kDescriptionContainerName;
        // Earlier name "5_readme.txt" (folder 5) is stored again under the new folder's number
        // with the same stored name.
        std::string name = std::to_string(match.folderNumber) + "_";
        name += storedName;
        std::string data;
        if (store::readEntry(descrIndex_, path, name, data))
            batch.addCopied(kDescriptionContainerName, std::to_string(folderNumber) + "_" + std::string(storedName),
                            data);
    }
    return hashed;
}

std::string describeRescan(const RescanCounts& c)
{
    std::string text = "Новых файлов: " + std::to_string(c.added) + ", изменённых: " + std::to_string(c.changed)
                       + ", удалённых: " + std::to_string(c.removed)
                       + ", без изменений: " + std::to_string(c.unchanged);
    if (c.added + c.changed + c.removed > 0)
        text += " (списки в verolith.log)";
    return text;
}

RescanCounts EarlierEntries::finish()
{
    std::lock_guard lock(mutex_);
    // Walking order_ instead of the map keeps removed paths in listing order. at cannot throw,
    // since every path in order_ was put into files_.
    for (const std::string& path : order_)
        if (!files_.at(path).met) {
            ++counts_.removed;
            counts_.removedPaths.push_back(path);
        }
    return std::move(counts_);
}

} // namespace verolith::extract
