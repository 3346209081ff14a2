// Scope 0: every checked disk's listing, read once, line by line. Disks are walked side
// by side, one per core; the caller's thread walks too and alone talks to the
// callbacks, so a window can handle its events there.

#include "search/search_run.h"

#include "search/masks.h"
#include "store/disk_id.h"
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
#include <numeric>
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

// One disk's results, kept compact until they are handed over (a run may find
// millions of files): the names in one buffer, each folder path once.
struct DiskFinds {
    struct Find {
        // Names run to a few kilobytes at most (escapes of a 64 KiB archive member
        // name); add() cuts the rare monster of a damaged listing to the field.
        std::uint64_t nameStart : 40;
        std::uint64_t nameSize : 24;
        std::uint32_t path;
        std::int32_t number;
        std::int64_t size;
        double date;
    };

    std::string_view nameOf(const Find& f) const { return std::string_view(names).substr(f.nameStart, f.nameSize); }

    void add(const store::TFileInfo& record)
    {
        constexpr size_t kLongestName = (size_t{1} << 24) - 1;
        if (paths.empty() || paths.back() != record.Path)
            paths.push_back(record.Path);
        const std::string_view name = std::string_view(record.Name).substr(0, kLongestName);
        finds.push_back({names.size(), name.size(), static_cast<std::uint32_t>(paths.size() - 1), record.Number,
                         record.Size, record.Date});
        names += name;
    }

    const store::TCDInfo* disk = nullptr;
    std::string names;
    std::vector<std::string> paths;
    std::vector<Find> finds;
    std::vector<size_t> order; // positions of the finds in result order
};

// What the walkers share: the disks are handed out in order, each disk's results go
// to its own finds.
struct SharedRun {
    SharedRun(const SearchEnvironment& e, const std::vector<const store::TCDInfo*>& d, const SearchQuery& q,
              SearchMode m)
        : env(e), disks(d), query(q), mode(m), finds(d.size()), walked(d.size(), 0)
    {
    }

    void markWalked(size_t index)
    {
        {
            std::lock_guard guard(mutex);
            walked[index] = 1;
        }
        progress.notify_all();
    }

    const SearchEnvironment& env;
    const std::vector<const store::TCDInfo*>& disks;
    const SearchQuery& query;
    const SearchMode mode;
    std::vector<DiskFinds> finds;
    // The disks in the order the walkers take them: the order their results go out.
    std::vector<size_t> walkOrder;
    // Per disk: its walk is over (or it was passed over). Guarded by the mutex for
    // those who wait on progress.
    std::vector<char> walked;
    std::mutex mutex;
    std::condition_variable progress; // a disk was walked, or a walker ended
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
    size_t count = 0;
    for (const DiskFinds* d : sameRank)
        count += d->finds.size();
    paths.reserve(count);
    names.reserve(count);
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

    enum class Take { Walked, NoneLeft, Stopped };

    // Walks the next disk in the walk order.
    Take takeOne()
    {
        const size_t turn = shared_.nextDisk.fetch_add(1);
        if (turn >= shared_.walkOrder.size())
            return Take::NoneLeft;
        if (stopAsked())
            return Take::Stopped;
        const size_t index = shared_.walkOrder[turn];
        if (!walkDisk(index))
            return Take::Stopped;
        shared_.markWalked(index);
        ++shared_.disksDone;
        if (callbacks_ && callbacks_->itemsDone)
            callbacks_->itemsDone(shared_.disksDone, shared_.disks.size());
        return Take::Walked;
    }

    // Takes disks until none is left or the run was stopped.
    void takeDisks()
    {
        while (takeOne() == Take::Walked) {
        }
    }

private:
    // False when the run was stopped. A disk without a listing is passed over.
    bool walkDisk(size_t index)
    {
        const store::TCDInfo& disk = *shared_.disks[index];
        // The listing under the name the scan gives it first: one open instead of a
        // look-up; then the look-up that ignores case.
        std::optional<store::ListingReader> reader;
        if (auto folder = store::diskFolderPath(shared_.env.dataFolder, disk.DiskId))
            reader.emplace(*folder / store::kListingFileName);
        if (!reader || !reader->isOpen()) {
            auto listing = store::findListingFile(shared_.env.dataFolder, disk.DiskId);
            if (!listing)
                return true;
            reader.emplace(*listing);
            if (!reader->isOpen())
                return true;
        }
        if (shared_.query.used(kDescriptionCriterion))
            descriptions_.setDisk(&disk);
        DiskFinds& finds = shared_.finds[index];
        finds.disk = &disk;
        if (!walk(disk, *reader, finds))
            return false;
        if (shared_.mode == SearchMode::Search) {
            if (!collator_)
                collator_ = store::nameCollator();
            finds.order = orderFinds({&finds}, *collator_);
        }
        return true;
    }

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
            if (store::isFolderLine(line))
                folderLine(line, lineNumber, record, lastLevel);
            else if (!line.empty())
                fileLine(line, line.substr(0, text::findByte(line, '*')), record, results);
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
        threads_.reserve(count);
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
        waitUntil([] { return false; }, callbacks);
        if (failure_)
            std::rethrow_exception(failure_);
    }

    // Waits until the condition holds (checked under the shared lock) or no helper is
    // left, calling back the caller meanwhile.
    template <typename Condition>
    void waitUntil(Condition done, const SearchCallbacks& callbacks)
    {
        std::unique_lock lock(shared_.mutex);
        while (running_ > 0 && !done()) {
            shared_.progress.wait_for(lock, kWaitCheck);
            lock.unlock();
            if (callbacks.foundCount)
                callbacks.foundCount(shared_.found);
            if (callbacks.itemsDone && shared_.disksDone != reportedDone_) {
                reportedDone_ = shared_.disksDone;
                callbacks.itemsDone(reportedDone_, shared_.disks.size());
            }
            if (callbacks.stopConfirmed && !shared_.stop && callbacks.stopConfirmed())
                shared_.stop = true;
            lock.lock();
        }
    }

private:
    void work()
    {
        try {
            TypeNameLookup typeNames;
            ListingWalk walk(shared_, typeNames, nullptr);
            walk.takeDisks();
        } catch (...) {
            std::lock_guard guard(shared_.mutex);
            failure_ = std::current_exception();
            shared_.stop = true;
        }
        {
            std::lock_guard guard(shared_.mutex);
            --running_;
        }
        shared_.progress.notify_all();
    }

    SharedRun& shared_;
    std::vector<std::thread> threads_;
    size_t running_; // guarded by the shared lock
    std::exception_ptr failure_;
    size_t reportedDone_ = 0;
    bool waited_ = false;
};

// The disks in the order their results go out, those of one rank together: in search
// mode by rank (a disk named twice makes a group of two), in report mode as given.
std::vector<std::vector<size_t>> deliveryGroups(const std::vector<const store::TCDInfo*>& disks, SearchMode mode,
                                                const FoundDiskOrder& order)
{
    std::vector<std::vector<size_t>> groups;
    std::vector<size_t> byRank(disks.size());
    std::iota(byRank.begin(), byRank.end(), 0);
    if (mode == SearchMode::Report) {
        for (size_t index : byRank)
            groups.push_back({index});
        return groups;
    }
    std::vector<int> rank(disks.size());
    for (size_t k = 0; k < disks.size(); ++k)
        rank[k] = order.rankOf(disks[k]->DiskId);
    std::stable_sort(byRank.begin(), byRank.end(), [&](size_t a, size_t b) { return rank[a] < rank[b]; });
    for (size_t k = 0; k < byRank.size(); ++k) {
        if (k == 0 || rank[byRank[k]] != rank[byRank[k - 1]])
            groups.emplace_back();
        groups.back().push_back(byRank[k]);
    }
    return groups;
}

// Hands results over one at a time in one reused record, a group of disks at a time.
class Delivery {
public:
    Delivery(std::vector<DiskFinds>& finds, SearchMode mode, const FoundFileSink& sink)
        : finds_(finds), mode_(mode), sink_(sink)
    {
    }

    // Hands over the results of the disks, then lets their memory go: later disks
    // reuse it.
    void group(const std::vector<size_t>& disks)
    {
        handOver(disks);
        for (size_t index : disks)
            finds_[index] = DiskFinds{};
    }

private:
    void handOver(const std::vector<size_t>& disks)
    {
        std::vector<const DiskFinds*> walked;
        for (size_t index : disks)
            if (finds_[index].disk)
                walked.push_back(&finds_[index]);
        if (walked.empty())
            return;
        if (mode_ == SearchMode::Report) {
            for (const DiskFinds* d : walked)
                for (const auto& f : d->finds)
                    hand(*d, f);
        } else if (walked.size() == 1) {
            for (size_t at : walked[0]->order)
                hand(*walked[0], walked[0]->finds[at]);
        } else {
            std::vector<std::pair<const DiskFinds*, size_t>> positions;
            for (const DiskFinds* d : walked)
                for (size_t i = 0; i < d->finds.size(); ++i)
                    positions.emplace_back(d, i);
            if (!collator_)
                collator_ = store::nameCollator();
            for (size_t at : orderFinds(walked, *collator_))
                hand(*positions[at].first, positions[at].first->finds[positions[at].second]);
        }
    }

    void hand(const DiskFinds& d, const DiskFinds::Find& f)
    {
        file_.DiskId = d.disk->DiskId;
        file_.Name = d.nameOf(f);
        file_.Path = d.paths[f.path];
        file_.Size = f.size;
        file_.Date = f.date;
        file_.IconIndex = -2;
        file_.Number = f.number;
        sink_(file_);
    }

    std::vector<DiskFinds>& finds_;
    const SearchMode mode_;
    const FoundFileSink& sink_;
    store::TFileInfo file_;
    std::optional<QCollator> collator_;
};

size_t coreCount() { return std::max<size_t>(1, std::thread::hardware_concurrency()); }

// Walkers beside the caller's own walk: one per further core, never more than disks.
size_t helperCount(size_t disks) { return std::min({coreCount(), kMostWalkers, std::max<size_t>(disks, 1)}) - 1; }

} // namespace

SearchRun searchDisks(const SearchEnvironment& env, const std::vector<const store::TCDInfo*>& checkedDisks,
                      const SearchQuery& query, SearchMode mode, const SearchCallbacks& callbacks,
                      const FoundFileSink& sink)
{
    SearchRun run;
    for (const store::TCDInfo* disk : checkedDisks)
        run.foundDisks.add(disk->DiskId);
    if (mode == SearchMode::Search)
        run.foundDisks.rank(env.disks);
    SharedRun shared(env, checkedDisks, query, mode);
    const auto groups = deliveryGroups(checkedDisks, mode, run.foundDisks);
    for (const auto& group : groups)
        shared.walkOrder.insert(shared.walkOrder.end(), group.begin(), group.end());
    if (!checkedDisks.empty() && callbacks.itemsDone)
        callbacks.itemsDone(0, checkedDisks.size());

    // A run that cannot be stopped hands each group to the sink as soon as it is
    // walked: the caller passes results on while the walkers go on.
    const bool handAsWalked = sink && !callbacks.stopConfirmed;
    {
        if (handAsWalked) {
            // The caller hands over each group once it is walked, and walks a disk
            // itself whenever the next group is not ready yet.
            HelperWalkers helpers(shared, helperCount(checkedDisks.size()));
            ListingWalk walk(shared, env.typeNames, &callbacks);
            Delivery delivery(shared.finds, mode, sink);
            bool disksLeft = true;
            for (const auto& group : groups) {
                auto ready = [&] {
                    return std::all_of(group.begin(), group.end(), [&](size_t i) { return shared.walked[i] != 0; });
                };
                for (;;) {
                    {
                        std::lock_guard guard(shared.mutex);
                        if (ready() || shared.stop)
                            break;
                    }
                    if (disksLeft && walk.takeOne() == ListingWalk::Take::Walked)
                        continue;
                    disksLeft = false;
                    helpers.waitUntil(ready, callbacks);
                    break;
                }
                if (shared.stop)
                    break; // a walker failed: wait() rethrows it
                delivery.group(group);
            }
            helpers.wait(callbacks);
        } else {
            HelperWalkers helpers(shared, helperCount(checkedDisks.size()));
            ListingWalk walk(shared, env.typeNames, &callbacks);
            walk.takeDisks();
            helpers.wait(callbacks);
        }
    }
    if (shared.stop) {
        run.stopped = true;
        return run;
    }
    if (handAsWalked)
        return run;
    size_t total = 0;
    for (const auto& finds : shared.finds)
        total += finds.finds.size();
    if (!sink)
        run.results.reserve(total);
    const FoundFileSink keep = [&run](const store::TFileInfo& file) { run.results.push_back(file); };
    Delivery delivery(shared.finds, mode, sink ? sink : keep);
    for (const auto& group : groups)
        delivery.group(group);
    return run;
}

} // namespace verolith::search
