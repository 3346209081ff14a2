// Scope 0: every checked disk's listing, read once, line by line. Disks are walked side
// by side, one per core; the caller's thread walks too and alone talks to the
// callbacks, so a window can handle its events there.

#include "search/search_run.h"

#include "search/masks.h"
#include "store/disk_order.h"
#include "store/listing_format.h"
#include "store/listing_lookup.h"
#include "store/listing_reader.h"
#include "text/byte_scan.h"
#include "text/datetime.h"
#include "text/fields.h"
#include "text/numbers.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

namespace verolith::search {

namespace {

constexpr size_t kMostWalkers = 4;
// How often the caller hears from the run while it waits for the other walkers.
constexpr std::chrono::milliseconds kWaitCheck{50};

// The folder path after a folder line of this level: appended below the last folder,
// otherwise cut before the level-th "\" first.
void placeFolder(std::string& path, int level, int lastLevel, std::string_view name)
{
    if (level <= lastLevel) {
        if (level <= 0) {
            path.clear();
        } else {
            size_t cut = std::string::npos;
            size_t from = 0;
            for (int k = 0; k < level; ++k) {
                cut = path.find('\\', from);
                if (cut == std::string::npos)
                    break;
                from = cut + 1;
            }
            if (cut != std::string::npos)
                path.resize(cut);
        }
    }
    path += '\\';
    path += name;
}

// One disk's results, kept compact until the run ends (a run may find millions of
// files): the names in one buffer, each folder path once.
struct DiskFinds {
    struct Find {
        std::uint64_t nameStart : 48;
        std::uint64_t nameSize : 16; // lines are cut to 255 bytes
        std::uint32_t path;
        std::int32_t number;
        std::int64_t size;
        double date;
    };

    std::string_view nameOf(const Find& f) const { return std::string_view(names).substr(f.nameStart, f.nameSize); }

    void add(const store::TFileInfo& record)
    {
        if (paths.empty() || paths.back() != record.Path)
            paths.push_back(record.Path);
        finds.push_back({names.size(), record.Name.size(), static_cast<std::uint32_t>(paths.size() - 1),
                         record.Number, record.Size, record.Date});
        names += record.Name;
    }

    const store::TCDInfo* disk = nullptr;
    std::string names;
    std::vector<std::string> paths;
    std::vector<Find> finds;
    std::vector<size_t> order; // positions of the finds in result order
    int rank = -1;
};

// What the walkers share: the disks are handed out in order, each disk's results go
// to its own finds.
struct SharedRun {
    SharedRun(const SearchEnvironment& e, const std::vector<const store::TCDInfo*>& d, const SearchQuery& q,
              SearchMode m)
        : env(e), disks(d), query(q), mode(m), finds(d.size())
    {
    }

    const SearchEnvironment& env;
    const std::vector<const store::TCDInfo*>& disks;
    const SearchQuery& query;
    const SearchMode mode;
    std::vector<DiskFinds> finds;
    std::atomic<size_t> nextDisk{0};
    std::atomic<size_t> found{0}; // results counted at the check points passed
    std::atomic<size_t> disksDone{0};
    std::atomic<bool> stop{false};
};

// The finds of one rank (usually one disk) in result order, as positions over all of
// them, one disk after the other.
std::vector<size_t> orderFinds(const std::vector<const DiskFinds*>& sameRank, const QCollator& collator)
{
    std::vector<std::string_view> paths, names;
    for (const DiskFinds* d : sameRank)
        for (const auto& f : d->finds) {
            paths.push_back(d->paths[f.path]);
            names.push_back(d->nameOf(f));
        }
    return orderByPathAndName(paths, names, collator);
}

class ListingWalk {
public:
    // Only the caller's walker gets the callbacks.
    ListingWalk(SharedRun& shared, TypeNameLookup& typeNames, const SearchCallbacks* callbacks)
        : shared_(shared), callbacks_(callbacks), descriptions_(shared.env.dataFolder),
          state_{shared.query, typeNames, descriptions_, -1}
    {
    }

    // Takes disks until none is left; false when the run was stopped.
    bool takeDisks()
    {
        for (;;) {
            const size_t index = shared_.nextDisk.fetch_add(1);
            if (index >= shared_.disks.size())
                return true;
            if (stopAsked())
                return false;
            const store::TCDInfo& disk = *shared_.disks[index];
            auto listing = store::findListingFile(shared_.env.dataFolder, disk.DiskId);
            if (!listing)
                continue;
            store::ListingReader reader(*listing);
            if (!reader.isOpen())
                continue;
            if (shared_.query.used(kDescriptionCriterion))
                descriptions_.setDisk(&disk);
            DiskFinds& finds = shared_.finds[index];
            finds.disk = &disk;
            if (!walk(disk, reader, finds))
                return false;
            if (shared_.mode == SearchMode::Search) {
                if (!collator_)
                    collator_ = store::nameCollator();
                finds.order = orderFinds({&finds}, *collator_);
            }
            ++shared_.disksDone;
            if (callbacks_ && callbacks_->itemsDone)
                callbacks_->itemsDone(shared_.disksDone, shared_.disks.size());
        }
    }

private:
    bool stopAsked()
    {
        if (callbacks_ && callbacks_->stopConfirmed && callbacks_->stopConfirmed())
            shared_.stop = true;
        return shared_.stop;
    }

    void countFound()
    {
        shared_.found += unreported_;
        unreported_ = 0;
        if (callbacks_ && callbacks_->foundCount)
            callbacks_->foundCount(shared_.found);
    }

    bool walk(const store::TCDInfo& disk, store::ListingReader& reader, DiskFinds& results)
    {
        store::TFileInfo record;
        record.DiskId = disk.DiskId;
        state_.matchedLevel = -1;
        int lastLevel = 0;
        std::string_view line;
        std::int64_t offset = 0;
        std::int64_t lineNumber = 0;
        while (reader.next(line, offset)) {
            ++lineNumber;
            record.Number = static_cast<std::int32_t>(lineNumber);
            // One pass finds where a file's name ends, or that the line is a folder's.
            const size_t mark = text::findEitherByte(line, '*', '\\');
            if (mark < line.size() && (line[mark] == '\\' || text::containsByte(line.substr(mark + 1), '\\')))
                folderLine(line, lineNumber, record, lastLevel);
            else if (!line.empty())
                fileLine(line, line.substr(0, mark), record, results);
            if (lineNumber % kLinesPerCheck == 0) {
                countFound();
                if (stopAsked())
                    return false;
            }
        }
        countFound();
        return true;
    }

    void folderLine(std::string_view line, std::int64_t lineNumber, store::TFileInfo& record, int& lastLevel)
    {
        store::FolderLineFields fields = store::splitFolderLine(line);
        std::string_view name = text::trimBlanks(fields.name);
        if (name.empty())
            return;
        int level = text::parseInt32(line.substr(0, line.find('\\'))).value_or(0);
        placeFolder(record.Path, level, lastLevel, name);
        if (lineNumber == 1 || record.Path.find(':') != std::string::npos)
            record.Path.clear();
        if (state_.matchedLevel >= level)
            state_.matchedLevel = -1;
        if (FolderFitsConditions(record, state_))
            state_.matchedLevel = level;
        lastLevel = level;
    }

    void fileLine(std::string_view line, std::string_view name, store::TFileInfo& record, DiskFinds& results)
    {
        bool takeAll = state_.matchedLevel > 0;
        const SearchQuery& query = shared_.query;
        // Most lines fail the masks: reject them before splitting the rest of the line.
        if (!takeAll && query.used(kMaskCriterion) && !query.masks.fitsAny(name))
            return;
        store::FileLineFields fields = store::splitFileLine(line);
        record.Name = fields.name;
        record.Size = store::parseListingSize(fields.sizeText);
        record.Date = text::parseDateTimeOrNow(fields.dateText);
        record.IconIndex = -2;
        if (takeAll || FileFitsOtherConditions(record, state_)) {
            results.add(record);
            ++unreported_;
        }
    }

    SharedRun& shared_;
    const SearchCallbacks* callbacks_;
    DiskDescriptions descriptions_;
    MatchState state_;
    std::optional<QCollator> collator_;
    size_t unreported_ = 0;
};

// The other walkers, each on its own thread with its own type-name memory.
class HelperWalkers {
public:
    HelperWalkers(SharedRun& shared, size_t count) : shared_(shared), running_(count)
    {
        for (size_t k = 0; k < count; ++k)
            threads_.emplace_back([this] { work(); });
    }

    ~HelperWalkers()
    {
        if (!waited_)
            shared_.stop = true; // the caller's walk threw
        for (auto& t : threads_)
            t.join();
    }

    // Waits for the helpers, calling back the caller meanwhile; rethrows what one threw.
    void wait(const SearchCallbacks& callbacks)
    {
        waited_ = true;
        size_t reportedDone = shared_.disksDone;
        std::unique_lock lock(mutex_);
        while (running_ > 0) {
            finished_.wait_for(lock, kWaitCheck);
            lock.unlock();
            if (callbacks.foundCount)
                callbacks.foundCount(shared_.found);
            if (callbacks.itemsDone && shared_.disksDone != reportedDone) {
                reportedDone = shared_.disksDone;
                callbacks.itemsDone(reportedDone, shared_.disks.size());
            }
            if (callbacks.stopConfirmed && !shared_.stop && callbacks.stopConfirmed())
                shared_.stop = true;
            lock.lock();
        }
        if (failure_)
            std::rethrow_exception(failure_);
    }

private:
    void work()
    {
        try {
            TypeNameLookup typeNames;
            ListingWalk walk(shared_, typeNames, nullptr);
            walk.takeDisks();
        } catch (...) {
            std::lock_guard guard(mutex_);
            failure_ = std::current_exception();
            shared_.stop = true;
        }
        std::lock_guard guard(mutex_);
        --running_;
        finished_.notify_all();
    }

    SharedRun& shared_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable finished_;
    size_t running_;
    std::exception_ptr failure_;
    bool waited_ = false;
};

// Hands the results over one at a time in one reused record: in search mode the
// disks by rank, each in its order (disks of one rank, a disk named twice, ordered
// together); in report mode as walked.
void deliver(std::vector<DiskFinds>& all, SearchMode mode, const FoundFileSink& sink)
{
    std::vector<const DiskFinds*> walked;
    for (const auto& d : all)
        if (d.disk)
            walked.push_back(&d);
    store::TFileInfo file;
    auto hand = [&](const DiskFinds& d, const DiskFinds::Find& f) {
        file.DiskId = d.disk->DiskId;
        file.Name = d.nameOf(f);
        file.Path = d.paths[f.path];
        file.Size = f.size;
        file.Date = f.date;
        file.IconIndex = -2;
        file.Number = f.number;
        sink(file);
    };
    if (mode == SearchMode::Report) {
        for (const DiskFinds* d : walked)
            for (const auto& f : d->finds)
                hand(*d, f);
        return;
    }
    std::stable_sort(walked.begin(), walked.end(),
                     [](const DiskFinds* a, const DiskFinds* b) { return a->rank < b->rank; });
    std::optional<QCollator> collator;
    for (size_t k = 0; k < walked.size();) {
        size_t end = k + 1;
        while (end < walked.size() && walked[end]->rank == walked[k]->rank)
            ++end;
        if (end == k + 1) {
            for (size_t at : walked[k]->order)
                hand(*walked[k], walked[k]->finds[at]);
        } else {
            std::vector<const DiskFinds*> sameRank(walked.begin() + static_cast<std::ptrdiff_t>(k),
                                                   walked.begin() + static_cast<std::ptrdiff_t>(end));
            std::vector<std::pair<const DiskFinds*, size_t>> positions;
            for (const DiskFinds* d : sameRank)
                for (size_t i = 0; i < d->finds.size(); ++i)
                    positions.emplace_back(d, i);
            if (!collator)
                collator = store::nameCollator();
            for (size_t at : orderFinds(sameRank, *collator))
                hand(*positions[at].first, positions[at].first->finds[positions[at].second]);
        }
        k = end;
    }
}

size_t helperCount(size_t disks)
{
    size_t cores = std::max<size_t>(1, std::thread::hardware_concurrency());
    return std::min({cores, kMostWalkers, std::max<size_t>(disks, 1)}) - 1;
}

} // namespace

SearchRun searchDisks(const SearchEnvironment& env, const std::vector<const store::TCDInfo*>& checkedDisks,
                      const SearchQuery& query, SearchMode mode, const SearchCallbacks& callbacks,
                      const FoundFileSink& sink)
{
    SearchRun run;
    SharedRun shared(env, checkedDisks, query, mode);
    if (!checkedDisks.empty() && callbacks.itemsDone)
        callbacks.itemsDone(0, checkedDisks.size());
    {
        HelperWalkers helpers(shared, helperCount(checkedDisks.size()));
        ListingWalk walk(shared, env.typeNames, &callbacks);
        walk.takeDisks();
        helpers.wait(callbacks);
    }
    if (shared.stop) {
        run.stopped = true;
        return run;
    }
    for (const store::TCDInfo* disk : checkedDisks)
        run.foundDisks.add(disk->DiskId);
    if (mode == SearchMode::Search) {
        run.foundDisks.rank(env.disks);
        for (auto& finds : shared.finds)
            if (finds.disk)
                finds.rank = run.foundDisks.rankOf(finds.disk->DiskId);
    }
    if (sink) {
        deliver(shared.finds, mode, sink);
        return run;
    }
    size_t total = 0;
    for (const auto& finds : shared.finds)
        total += finds.finds.size();
    run.results.reserve(total);
    deliver(shared.finds, mode, [&run](const store::TFileInfo& file) { run.results.push_back(file); });
    return run;
}

} // namespace verolith::search
