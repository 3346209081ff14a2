#include "dups/duplicate_search.h"

#include "dups/duplicate_keys.h"
#include "dups/print_buckets.h"
#include "dups/work_sharing.h"
#include "store/content_hashes.h"
#include "store/disk_id.h"
#include "store/listing_entries.h"
#include "store/listing_format.h"
#include "store/listing_lookup.h"
#include "store/listing_reader.h"
#include "store/listing_scan.h"
#include "text/datetime.h"
#include "text/fields.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <mutex>
#include <unordered_map>

namespace verolith::dups {
namespace {

constexpr std::uint32_t kLinesPerStopCheck = 65536;

// A folder line of a disk: where it is and the folder line that holds it.
struct FolderPlace {
    std::uint64_t offset = 0;
    std::int32_t parent = -1; // -1: the root's place
    bool root = false;        // a root line: its path is ""
};

// A file of a repeated fingerprint, to be read again.
struct Wanted {
    std::uint64_t offset = 0;
    std::uint64_t print = 0;
    std::uint32_t number = 0;
};

// What the pass keeps of one disk: enough to find its files in groups again.
struct DiskPlaces {
    store::FileIdentity listing;
    std::vector<FolderPlace> folders;
    std::vector<Wanted> wanted; // by number
};

struct Candidate {
    std::uint64_t print = 0;
    std::string key;
    std::uint32_t disk = 0;
    store::TFileInfo file;
};

// The catalogue paths of a disk's folders, built only for folders that hold a file in
// a group, each once.
class FolderPaths {
public:
    FolderPaths(const std::vector<FolderPlace>& folders, std::string_view listing)
        : folders_(folders), listing_(listing)
    {}

    // "" for the root, otherwise "\" + the names below it joined by "\".
    const std::string& of(std::int32_t folder)
    {
        static const std::string rootPath;
        if (folder < 0 || folders_[static_cast<size_t>(folder)].root)
            return rootPath;
        if (auto known = paths_.find(folder); known != paths_.end())
            return known->second;
        const FolderPlace& place = folders_[static_cast<size_t>(folder)];
        std::string path = of(place.parent);
        const store::ListingLine line = store::readListingLine(listing_.data(), listing_.size(), place.offset);
        path += '\\';
        path += text::trimBlanks(store::splitFolderLine(line.text).name);
        return paths_.emplace(folder, std::move(path)).first->second;
    }

private:
    const std::vector<FolderPlace>& folders_;
    std::string_view listing_;
    std::unordered_map<std::int32_t, std::string> paths_;
};

class Finder {
public:
    Finder(const std::filesystem::path& dataFolder, const std::vector<const store::TCDInfo*>& disks,
           const DuplicateQuery& query, const DuplicateCallbacks& callbacks)
        : dataFolder_(dataFolder), disks_(disks), query_(query), callbacks_(callbacks), keys_(query.by),
          places_(disks.size())
    {}

    DuplicateRun run()
    {
        // One pass keeps every file's fingerprint and place; the files whose fingerprint
        // came up twice are then read again at their places, the rest never.
        std::vector<PrintBuckets> prints(threads_);
        // Each worker reads its listings into a buffer of its own, reused from one to
        // the next.
        std::vector<std::string> buffers(threads_);
        shareOut(disks_.size(), threads_,
                 [&](std::size_t d, unsigned w) { scanDisk(static_cast<std::uint32_t>(d), prints[w], buffers[w]); });
        result_.stopped = stopped_.load();
        if (result_.stopped)
            return std::move(result_);
        keepRepeated(prints);
        prints.clear();

        std::vector<std::vector<Candidate>> found(threads_);
        shareOut(disks_.size(), threads_,
                 [&](std::size_t d, unsigned w) { readWanted(static_cast<std::uint32_t>(d), found[w], buffers[w]); });
        std::vector<Candidate> candidates = std::move(found[0]);
        for (size_t w = 1; w < found.size(); ++w)
            std::move(found[w].begin(), found[w].end(), std::back_inserter(candidates));
        found.clear();
        group(candidates);
        std::sort(result_.unreadableDisks.begin(), result_.unreadableDisks.end());
        return std::move(result_);
    }

private:
    bool stopRequested()
    {
        if (!stopped_.load(std::memory_order_relaxed) && callbacks_.stopRequested) {
            std::lock_guard lock(callbackMutex_);
            if (callbacks_.stopRequested())
                stopped_ = true;
        }
        return stopped_.load(std::memory_order_relaxed);
    }

    store::ContentHashes hashesOf(const store::TCDInfo& disk) const
    {
        if (query_.by != DuplicateKey::Hash)
            return {};
        auto folder = store::diskFolderPath(dataFolder_, disk.DiskId);
        return folder ? store::ContentHashes::read(*folder) : store::ContentHashes();
    }

    void noteUnreadable(const store::TCDInfo& disk)
    {
        std::lock_guard lock(callbackMutex_);
        result_.unreadableDisks.push_back(disk.DiskId);
    }

    // Reads the disk's listing whole into the buffer; false, and no reader, when it
    // cannot be.
    bool readListing(const store::TCDInfo& disk, std::string& buffer, std::optional<store::ListingReader>& reader) const
    {
        if (auto listing = store::findListingFile(dataFolder_, disk.DiskId))
            reader.emplace(*listing, &buffer);
        if (reader && (!reader->isOpen() || reader->failed()))
            reader.reset();
        return reader.has_value();
    }

    void scanDisk(std::uint32_t d, PrintBuckets& prints, std::string& buffer)
    {
        if (stopRequested())
            return;
        const store::TCDInfo& disk = *disks_[d];
        std::optional<store::ListingReader> reader;
        if (!readListing(disk, buffer, reader))
            noteUnreadable(disk);
        else if (!scanListing(d, *reader, prints))
            return; // stopped
        std::lock_guard lock(callbackMutex_);
        if (callbacks_.progress)
            callbacks_.progress(++disksDone_, disks_.size());
    }

    // False when stopped.
    bool scanListing(std::uint32_t d, const store::ListingReader& reader, PrintBuckets& prints)
    {
        DiskPlaces& places = places_[d];
        places.listing = reader.identity();
        const store::ContentHashes hashes = hashesOf(*disks_[d]);
        const char* const data = reader.bytes().data();
        const size_t size = reader.bytes().size();
        // The folder line open at each level; the root's place before any root line.
        std::vector<std::int32_t> open{-1};
        std::string key;
        std::uint32_t number = 0;
        for (size_t pos = 0; pos < size;) {
            if (++number % kLinesPerStopCheck == 0 && stopRequested())
                return false;
            const size_t start = pos;
            const store::ListingLine line = store::readListingLine(data, size, pos);
            pos = line.next;
            if (line.text.empty())
                continue;
            if (line.folder) {
                const store::FolderLineFields fields = store::splitFolderLine(line.text);
                const int level = store::placedFolderLevel(fields.level, open.size());
                const auto index = static_cast<std::int32_t>(places.folders.size());
                places.folders.push_back({start, level == 0 ? -1 : open[static_cast<size_t>(level - 1)], level == 0});
                open.resize(static_cast<size_t>(level));
                open.push_back(index);
                // A listed archive is a file on the medium: by hash, it takes part
                // through the hash the scan stored under its line.
                if (fields.isArchive() && number != 1 && !hashes.empty())
                    if (const auto hash = hashes.find(number)) {
                        const std::int64_t archiveSize = store::parseListingSize(fields.sizeText);
                        if (archiveSize >= query_.minSize) {
                            KeyMaker::hashed(archiveSize, *hash, key);
                            prints.add({fingerprint(key), start, d, number});
                        }
                    }
                continue;
            }
            if (number == 1)
                continue;
            const FileFields fields = fileFieldsOf(line, query_.by == DuplicateKey::SizeDate);
            if (fields.size < query_.minSize)
                continue;
            keys_.file(line.name, fields.size, fields.dateText, hashes.empty() ? std::nullopt : hashes.find(number),
                       key);
            prints.add({fingerprint(key), start, d, number});
        }
        return true;
    }

    // The files whose fingerprint came up at least twice become the wanted ones, by
    // disk in listing order.
    void keepRepeated(const std::vector<PrintBuckets>& prints)
    {
        for (const Print& p : repeatedPrints(prints, threads_))
            places_[p.disk].wanted.push_back({p.offset, p.print, p.number});
        for (DiskPlaces& places : places_)
            std::sort(places.wanted.begin(), places.wanted.end(),
                      [](const Wanted& a, const Wanted& b) { return a.number < b.number; });
    }

    // The wanted files of one disk, each with its folder's path, read at their places.
    void readWanted(std::uint32_t d, std::vector<Candidate>& out, std::string& buffer)
    {
        DiskPlaces& places = places_[d];
        if (places.wanted.empty())
            return;
        const store::TCDInfo& disk = *disks_[d];
        std::optional<store::ListingReader> reader;
        // A listing replaced since the pass would put other lines at the places.
        if (!readListing(disk, buffer, reader) || !(reader->identity() == places.listing)) {
            noteUnreadable(disk);
            return;
        }
        const store::ContentHashes hashes = hashesOf(disk);
        const std::string_view bytes = reader->bytes();
        FolderPaths paths(places.folders, bytes);
        std::int32_t folder = -1; // the last folder line before the file
        std::string key;
        for (const Wanted& w : places.wanted) {
            while (static_cast<size_t>(folder + 1) < places.folders.size()
                   && places.folders[static_cast<size_t>(folder + 1)].offset <= w.offset)
                ++folder;
            const store::ListingLine line = store::readListingLine(bytes.data(), bytes.size(), w.offset);
            const auto hash = hashes.empty() ? std::nullopt : hashes.find(w.number);
            Candidate c;
            c.disk = d;
            c.print = w.print;
            std::string_view dateText;
            if (line.folder) {
                const store::FolderLineFields fields = store::splitFolderLine(line.text);
                c.file.Name = text::trimBlanks(fields.bareName());
                c.file.Path = paths.of(places.folders[static_cast<size_t>(folder)].parent);
                c.file.Size = store::parseListingSize(fields.sizeText);
                dateText = fields.dateText;
                if (!hash)
                    continue;
                KeyMaker::hashed(c.file.Size, *hash, key);
            } else {
                const FileFields fields = fileFieldsOf(line, true);
                c.file.Name = text::trimBlanks(line.name);
                c.file.Path = paths.of(folder);
                c.file.Size = fields.size;
                dateText = fields.dateText;
                keys_.file(line.name, c.file.Size, dateText, hash, key);
            }
            if (fingerprint(key) != w.print)
                continue; // not the line the pass saw
            c.key = key;
            c.file.DiskId = disk.DiskId;
            c.file.Date = text::parseDateTimeOrNow(dateText);
            c.file.Number = static_cast<std::int32_t>(w.number);
            out.push_back(std::move(c));
        }
        std::vector<Wanted>().swap(places.wanted);
    }

    // Files of equal keys become groups: a fingerprint shared by different keys is
    // split here. The candidates stay where they are; their order is sorted.
    void group(std::vector<Candidate>& candidates)
    {
        struct Place {
            std::uint64_t print;
            std::uint64_t diskAndNumber;
            std::uint32_t candidate;
        };
        std::vector<Place> places(candidates.size());
        for (std::uint32_t i = 0; i < places.size(); ++i) {
            const Candidate& c = candidates[i];
            places[i] = {c.print, std::uint64_t{c.disk} << 32 | static_cast<std::uint32_t>(c.file.Number), i};
        }
        std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
            return a.print != b.print ? a.print < b.print : a.diskAndNumber < b.diskAndNumber;
        });
        std::vector<std::uint32_t> order(places.size());
        for (size_t i = 0; i < places.size(); ++i)
            order[i] = places[i].candidate;
        std::vector<Place>().swap(places);
        auto keyOf = [&](std::uint32_t i) -> const std::string& { return candidates[i].key; };
        for (auto first = order.begin(); first != order.end();) {
            auto end = std::find_if(first, order.end(),
                                    [&](std::uint32_t i) { return candidates[i].print != candidates[*first].print; });
            // Almost always one key: sorting by key is needed only when keys differ.
            if (std::any_of(first, end, [&](std::uint32_t i) { return keyOf(i) != keyOf(*first); }))
                std::stable_sort(first, end, [&](std::uint32_t x, std::uint32_t y) { return keyOf(x) < keyOf(y); });
            for (auto run = first; run != end;) {
                auto runEnd = std::find_if(run, end, [&](std::uint32_t i) { return keyOf(i) != keyOf(*run); });
                if (runEnd - run >= 2) {
                    DuplicateGroup g;
                    g.size = candidates[*run].file.Size;
                    for (auto it = run; it != runEnd; ++it)
                        g.entries.push_back(std::move(candidates[*it].file));
                    result_.groups.push_back(std::move(g));
                }
                run = runEnd;
            }
            first = end;
        }
        std::stable_sort(result_.groups.begin(), result_.groups.end(),
                         [](const DuplicateGroup& a, const DuplicateGroup& b) {
                             if (a.wasted() != b.wasted())
                                 return a.wasted() > b.wasted();
                             return a.size > b.size;
                         });
    }

    const std::filesystem::path& dataFolder_;
    const std::vector<const store::TCDInfo*>& disks_;
    const DuplicateQuery& query_;
    const DuplicateCallbacks& callbacks_;
    const KeyMaker keys_;
    const unsigned threads_ = workerCount();
    std::vector<DiskPlaces> places_; // by disk; each touched by one worker at a time
    DuplicateRun result_;
    std::atomic<bool> stopped_{false};
    std::mutex callbackMutex_; // the callbacks, unreadableDisks and disksDone_
    std::size_t disksDone_ = 0;
};

} // namespace

DuplicateRun findDuplicates(const std::filesystem::path& dataFolder, const std::vector<const store::TCDInfo*>& disks,
                            const DuplicateQuery& query, const DuplicateCallbacks& callbacks)
{
    return Finder(dataFolder, disks, query, callbacks).run();
}

std::vector<store::TFileInfo> flattenGroups(const std::vector<DuplicateGroup>& groups)
{
    std::vector<store::TFileInfo> files;
    for (const DuplicateGroup& g : groups)
        files.insert(files.end(), g.entries.begin(), g.entries.end());
    return files;
}

} // namespace verolith::dups
