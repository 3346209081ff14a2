#include "dups/duplicate_search.h"

#include "store/content_hashes.h"
#include "store/disk_id.h"
#include "store/listing_entries.h"
#include "store/listing_format.h"
#include "store/listing_lookup.h"
#include "text/codepage.h"
#include "text/datetime.h"
#include "text/fields.h"

#include <xxhash.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>
#include <mutex>
#include <thread>

namespace verolith::dups {
namespace {

constexpr std::int64_t kLinesPerStopCheck = 65536;

void appendBytes(std::string& out, std::int64_t value)
{
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    out.append(bytes, sizeof value);
}

// The exact key of one file under the query; empty when the file takes no part.
class KeyMaker {
public:
    KeyMaker(DuplicateKey by, const store::ContentHashes* hashes) : by_(by), hashes_(hashes) {}

    // Fills `key`; false when the entry is left out.
    bool make(const store::ListingEntry& entry, std::int64_t size, std::string& key) const
    {
        key.clear();
        switch (by_) {
        case DuplicateKey::NameSize: nameSize(entry, size, key); break;
        case DuplicateKey::SizeDate:
            key += 'D';
            appendBytes(key, size);
            key += text::trimBlanks(entry.dateText);
            break;
        case DuplicateKey::Hash:
            if (auto hash = hashes_ ? hashes_->find(entry.number) : std::nullopt) {
                key += 'H';
                appendBytes(key, size);
                appendBytes(key, static_cast<std::int64_t>(*hash));
            } else {
                nameSize(entry, size, key);
            }
            break;
        }
        return true;
    }

private:
    static void nameSize(const store::ListingEntry& entry, std::int64_t size, std::string& key)
    {
        key += 'N';
        appendBytes(key, size);
        const std::string_view name = text::trimBlanks(entry.name);
        const size_t start = key.size();
        key += name;
        for (size_t i = start; i < key.size(); ++i)
            key[i] = static_cast<char>(text::lowerCp1251(static_cast<unsigned char>(key[i])));
    }

    DuplicateKey by_;
    const store::ContentHashes* hashes_;
};

std::uint64_t fingerprint(const std::string& key) { return XXH3_64bits(key.data(), key.size()); }

// A file of the first pass: its fingerprint and where it is.
struct Print {
    std::uint64_t print = 0;
    std::uint32_t disk = 0; // position in the given disks
    std::uint32_t number = 0;
};

struct Candidate {
    std::uint64_t print = 0;
    std::string key;
    std::uint32_t disk = 0;
    store::TFileInfo file;
};

// What one walking thread gathers; merged when the pass is over.
struct WalkerOutput {
    std::vector<Print> prints;
    std::vector<Candidate> candidates;
};

// Sorts by fingerprint: one scatter into 4096 buckets by the top bits, then each bucket,
// small enough for the cache, on its own.
void sortPrints(std::vector<Print>& prints)
{
    constexpr unsigned kBucketBits = 12;
    std::vector<std::size_t> starts((size_t{1} << kBucketBits) + 1, 0);
    auto bucket = [](const Print& p) { return static_cast<size_t>(p.print >> (64 - kBucketBits)); };
    for (const Print& p : prints)
        ++starts[bucket(p) + 1];
    for (size_t b = 1; b < starts.size(); ++b)
        starts[b] += starts[b - 1];
    std::vector<Print> sorted(prints.size());
    std::vector<std::size_t> fill(starts.begin(), starts.end() - 1);
    for (const Print& p : prints)
        sorted[fill[bucket(p)]++] = p;
    std::vector<Print>().swap(prints);
    // The buckets are sorted by a few threads, each taking every n-th.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    auto sortBuckets = [&](unsigned first) {
        for (size_t b = first; b + 1 < starts.size(); b += threads)
            std::sort(sorted.begin() + static_cast<std::ptrdiff_t>(starts[b]),
                      sorted.begin() + static_cast<std::ptrdiff_t>(starts[b + 1]),
                      [](const Print& x, const Print& y) { return x.print < y.print; });
    };
    std::vector<std::thread> workers;
    for (unsigned t = 1; t < threads; ++t)
        workers.emplace_back(sortBuckets, t);
    sortBuckets(0);
    for (std::thread& w : workers)
        w.join();
    prints.swap(sorted);
}

class Finder {
public:
    Finder(const std::filesystem::path& dataFolder, const std::vector<const store::TCDInfo*>& disks,
           const DuplicateQuery& query, const DuplicateCallbacks& callbacks)
        : dataFolder_(dataFolder), disks_(disks), query_(query), callbacks_(callbacks), wanted_(disks.size())
    {}

    DuplicateRun run()
    {
        std::vector<WalkerOutput> outputs;
        if (!pass(outputs,
                  [](WalkerOutput& out, std::uint32_t disk, const store::ListingEntry& entry, const std::string& key) {
                      out.prints.push_back({fingerprint(key), disk, static_cast<std::uint32_t>(entry.number)});
                  }))
            return std::move(result_);
        keepRepeated(outputs);
        outputs.clear();
        if (!pass(outputs, [this](WalkerOutput& out, std::uint32_t disk, const store::ListingEntry& entry,
                                  const std::string& key) {
                Candidate c{fingerprint(key), key, disk, {}};
                c.file.DiskId = disks_[disk]->DiskId;
                c.file.Name = text::trimBlanks(entry.name);
                c.file.Path = *entry.path;
                c.file.Size = store::parseListingSize(entry.sizeText);
                c.file.Date = text::parseDateTimeOrNow(entry.dateText);
                c.file.Number = static_cast<std::int32_t>(entry.number);
                out.candidates.push_back(std::move(c));
            }))
            return std::move(result_);
        std::vector<Candidate> candidates;
        for (WalkerOutput& out : outputs)
            std::move(out.candidates.begin(), out.candidates.end(), std::back_inserter(candidates));
        outputs.clear();
        group(candidates);
        std::sort(result_.unreadableDisks.begin(), result_.unreadableDisks.end());
        return std::move(result_);
    }

private:
    using Visit =
        std::function<void(WalkerOutput& out, std::uint32_t disk, const store::ListingEntry&, const std::string& key)>;

    bool stopRequested()
    {
        if (!stopped_.load(std::memory_order_relaxed) && callbacks_.stopRequested) {
            std::lock_guard lock(callbackMutex_);
            if (callbacks_.stopRequested())
                stopped_ = true;
        }
        return stopped_.load(std::memory_order_relaxed);
    }

    // One pass over every listing, the disks shared among a few threads. The second
    // pass (once the wanted files are known) visits only those. False when stopped.
    bool pass(std::vector<WalkerOutput>& outputs, const Visit& visit)
    {
        const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
        outputs.assign(threads, {});
        if (!secondPass_) {
            // Room for every file at once: growing by doubling would copy (and clear)
            // hundreds of megabytes. Pages never touched cost no memory.
            const std::size_t perWalker = expectedFiles() / threads + 1024;
            for (WalkerOutput& out : outputs)
                out.prints.reserve(perWalker);
        }
        std::atomic<std::size_t> next{0};
        auto walker = [&](WalkerOutput& out) {
            for (std::size_t d = next++; d < disks_.size() && !stopRequested(); d = next++)
                walkDisk(static_cast<std::uint32_t>(d), out, visit);
        };
        std::vector<std::thread> workers;
        for (unsigned t = 1; t < threads; ++t)
            workers.emplace_back(walker, std::ref(outputs[t]));
        walker(outputs[0]);
        for (std::thread& w : workers)
            w.join();
        result_.stopped = stopped_.load();
        secondPass_ = true;
        return !result_.stopped;
    }

    // A file line takes some 24 bytes or more ("a.txt*1*01.01.2001" and its line end);
    // a walker that gets more than its share grows its room.
    std::size_t expectedFiles() const
    {
        std::uintmax_t bytes = 0;
        for (const store::TCDInfo* disk : disks_) {
            std::error_code ec;
            if (auto listing = store::findListingFile(dataFolder_, disk->DiskId)) {
                const std::uintmax_t size = std::filesystem::file_size(*listing, ec);
                bytes += ec ? 0 : size;
            }
        }
        return static_cast<std::size_t>(bytes / 24);
    }

    void walkDisk(std::uint32_t d, WalkerOutput& out, const Visit& visit)
    {
        const store::TCDInfo& disk = *disks_[d];
        const std::vector<std::uint32_t>& wanted = wanted_[d];
        store::ListingPass walked = store::ListingPass::Done;
        if (!secondPass_ || !wanted.empty()) {
            store::ContentHashes hashes;
            auto folder = store::diskFolderPath(dataFolder_, disk.DiskId);
            if (query_.by == DuplicateKey::Hash && folder)
                hashes = store::ContentHashes::read(*folder);
            auto listing = store::findListingFile(dataFolder_, disk.DiskId);
            const KeyMaker keys(query_.by, &hashes);
            std::string key;
            std::int64_t lines = 0;
            size_t nextWanted = 0;
            walked = !listing ? store::ListingPass::Missing
                              : store::forEachListingEntry(*listing, [&](const store::ListingEntry& entry) {
                                    if (++lines % kLinesPerStopCheck == 0 && stopRequested())
                                        return false;
                                    if (entry.folder || entry.number == 1)
                                        return true;
                                    if (secondPass_) {
                                        if (nextWanted == wanted.size())
                                            return false; // the rest of the listing is not needed
                                        if (entry.number != wanted[nextWanted])
                                            return true;
                                        ++nextWanted;
                                    }
                                    const std::int64_t size = store::parseListingSize(entry.sizeText);
                                    if (size < query_.minSize || !keys.make(entry, size, key))
                                        return true;
                                    visit(out, d, entry, key);
                                    return true;
                                });
            if (walked == store::ListingPass::Stopped && secondPass_ && !stopped_)
                walked = store::ListingPass::Done;
        }
        std::lock_guard lock(callbackMutex_);
        if (!secondPass_ && walked != store::ListingPass::Done && walked != store::ListingPass::Stopped)
            result_.unreadableDisks.push_back(disk.DiskId);
        if (walked != store::ListingPass::Stopped && callbacks_.progress)
            callbacks_.progress(++passesDone_, 2 * disks_.size());
    }

    // The files whose fingerprint came up at least twice become the wanted ones of the
    // second pass, by disk in listing order.
    void keepRepeated(std::vector<WalkerOutput>& outputs)
    {
        std::vector<Print> prints;
        for (WalkerOutput& out : outputs) {
            if (prints.empty())
                prints.swap(out.prints);
            else
                prints.insert(prints.end(), out.prints.begin(), out.prints.end());
            std::vector<Print>().swap(out.prints);
        }
        sortPrints(prints);
        for (size_t first = 0; first < prints.size();) {
            size_t end = first + 1;
            while (end < prints.size() && prints[end].print == prints[first].print)
                ++end;
            if (end - first >= 2)
                for (size_t i = first; i < end; ++i)
                    wanted_[prints[i].disk].push_back(prints[i].number);
            first = end;
        }
        std::vector<Print>().swap(prints);
        for (auto& numbers : wanted_)
            std::sort(numbers.begin(), numbers.end());
    }

    // Files of equal keys become groups: a fingerprint shared by different keys is
    // split here.
    void group(std::vector<Candidate>& candidates)
    {
        std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
            if (a.print != b.print)
                return a.print < b.print;
            if (a.disk != b.disk)
                return a.disk < b.disk;
            return a.file.Number < b.file.Number;
        });
        for (size_t first = 0; first < candidates.size();) {
            size_t end = first + 1;
            while (end < candidates.size() && candidates[end].print == candidates[first].print)
                ++end;
            auto begin = candidates.begin() + static_cast<std::ptrdiff_t>(first);
            auto stop = candidates.begin() + static_cast<std::ptrdiff_t>(end);
            std::stable_sort(begin, stop, [](const Candidate& a, const Candidate& b) { return a.key < b.key; });
            for (auto run = begin; run != stop;) {
                auto runEnd = std::find_if(run, stop, [&](const Candidate& c) { return c.key != run->key; });
                if (runEnd - run >= 2) {
                    DuplicateGroup g;
                    g.size = run->file.Size;
                    for (auto it = run; it != runEnd; ++it)
                        g.entries.push_back(std::move(it->file));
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
    DuplicateRun result_;
    std::atomic<bool> stopped_{false};
    std::mutex callbackMutex_; // the callbacks, unreadableDisks and passesDone_
    bool secondPass_ = false;
    // By disk: the file numbers the second pass reads, ascending.
    std::vector<std::vector<std::uint32_t>> wanted_;
    std::size_t passesDone_ = 0;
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
