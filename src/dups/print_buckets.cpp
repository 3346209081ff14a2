/*
 * Keeps every walker's fingerprints bucketed and finds the ones that repeat. add drops each print
 * into its bucket's open chunk, and newChunk links a fresh chunk taken from blocks of 256.
 * repeatedPrints then shares the 256 buckets among workers, and each worker's BucketSearch gathers
 * one bucket's prints from all walkers and keeps those that occur at least twice.
 */
#include "dups/print_buckets.h"

#include "dups/work_sharing.h"

#include <algorithm>
#include <bit>

namespace verolith::dups {

PrintBuckets::PrintBuckets() : slots_(kBuckets) {}
PrintBuckets::PrintBuckets(PrintBuckets&&) noexcept = default;
PrintBuckets& PrintBuckets::operator=(PrintBuckets&&) noexcept = default;
PrintBuckets::~PrintBuckets() = default;

// Called by add when a slot has no chunk yet or its chunk is full. Since usedInBlock_ starts at
// kChunksPerBlock, the first call allocates the first block. Each block is an array owned through
// a unique_ptr, so growing blocks_ never moves a chunk, and the slots' pointers stay valid.
void PrintBuckets::newChunk(Slot& slot)
{
    if (usedInBlock_ == kChunksPerBlock) {
        // Left uninitialized: a chunk's pages are first touched when it is filled.
        blocks_.push_back(std::make_unique_for_overwrite<Chunk[]>(kChunksPerBlock));
        usedInBlock_ = 0;
    }
    Chunk* chunk = &blocks_.back()[usedInBlock_++];
    chunk->next = nullptr;
    if (slot.tail)
        slot.tail->next = chunk;
    else
        slot.head = chunk;
    slot.tail = chunk;
    // next and end now bound the new chunk. forEachIn relies on this: it reads only the last chunk
    // up to slot.next and every earlier chunk whole.
    slot.next = chunk->prints;
    slot.end = chunk->prints + kPerChunk;
}

namespace {

// The repeated prints of one bucket, found through a small open-addressing table by the
// low bits (the top ones are the bucket's).
class BucketSearch {
public:
    void run(const std::vector<PrintBuckets>& walkers, std::size_t bucket, std::vector<Print>& repeated)
    {
        items_.clear();
        for (const PrintBuckets& w : walkers)
            w.forEachIn(bucket, [&](const Print& p) { items_.push_back(p); });
        if (items_.size() < 2)
            return;
        // Having at least twice as many slots as items keeps the table at most half full, so every
        // probe reaches an empty slot. For example, five items give bit_ceil(10) = 16 slots, mask
        // 15.
        const std::size_t slots = std::bit_ceil(items_.size() * 2);
        const std::size_t mask = slots - 1;
        table_.assign(slots, kEmpty);
        seen_.assign(items_.size(), 0);
        for (std::uint32_t i = 0; i < items_.size(); ++i) {
            // Probing starts at the print's low bits, because all prints of one bucket share the
            // top eight.
            for (std::size_t at = items_[i].print & mask;; at = (at + 1) & mask) {
                const std::uint32_t first = table_[at];
                if (first == kEmpty) {
                    table_[at] = i;
                    break;
                }
                // The table holds only the first index of each distinct print. Every later equal
                // print marks both itself and that first one, so all copies reach repeated, in the
                // order they were gathered.
                if (items_[first].print == items_[i].print) {
                    seen_[first] = seen_[i] = 1;
                    break;
                }
            }
        }
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (seen_[i])
                repeated.push_back(items_[i]);
    }

private:
    static constexpr std::uint32_t kEmpty = UINT32_MAX;
    std::vector<Print> items_;
    std::vector<std::uint32_t> table_;
    std::vector<unsigned char> seen_;
};

} // namespace

std::vector<Print> repeatedPrints(const std::vector<PrintBuckets>& walkers, unsigned threads)
{
    // There is at least one worker, so found[0] exists below.
    threads = std::max(threads, 1u);
    // Each worker reuses its own search buffers and its own result vector, so no locking is
    // needed. Because any free worker takes the next bucket, the results follow no bucket order.
    std::vector<BucketSearch> searches(threads);
    std::vector<std::vector<Print>> found(threads);
    shareOut(PrintBuckets::kBuckets, threads,
             [&](std::size_t bucket, unsigned t) { searches[t].run(walkers, bucket, found[t]); });
    std::vector<Print> all = std::move(found[0]);
    for (unsigned t = 1; t < threads; ++t)
        all.insert(all.end(), found[t].begin(), found[t].end());
    return all;
}

} // namespace verolith::dups
