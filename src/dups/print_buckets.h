#pragma once
// The fingerprints of every catalogued file, kept so that the repeated ones are found
// cheaply: each walker spreads its files over 256 buckets by the top bits of their
// fingerprints as it goes (few enough that every bucket's open chunk stays in the
// cache), in chunks that never move, and the buckets are then searched one by one, each
// through a hash table of its own. Ten million files take little more than their own
// 24 bytes each and a few tenths of a second.

#include <cstdint>
#include <memory>
#include <vector>

namespace verolith::dups {

// One file of the search's pass: its key's fingerprint and where its line is.
// Plain data without initializers: the chunks that hold millions of them are not
// cleared before they are filled.
struct Print {
    std::uint64_t print;
    std::uint64_t offset; // of the line in the listing
    std::uint32_t disk;   // position in the searched disks
    std::uint32_t number; // the line's number: the file number
};

class PrintBuckets {
public:
    static constexpr unsigned kBucketBits = 8;
    static constexpr std::size_t kBuckets = std::size_t{1} << kBucketBits;

    PrintBuckets();
    PrintBuckets(PrintBuckets&&) noexcept;
    PrintBuckets& operator=(PrintBuckets&&) noexcept;
    ~PrintBuckets();

    void add(const Print& print)
    {
        Slot& slot = slots_[static_cast<std::size_t>(print.print >> (64 - kBucketBits))];
        if (slot.next == slot.end)
            newChunk(slot);
        *slot.next++ = print;
    }

    // Calls `visit(print)` for every print of the bucket.
    template <class Visit>
    void forEachIn(std::size_t bucket, const Visit& visit) const
    {
        const Slot& slot = slots_[bucket];
        for (const Chunk* chunk = slot.head; chunk; chunk = chunk->next) {
            const Print* end = chunk->next ? chunk->prints + kPerChunk : slot.next;
            for (const Print* p = chunk->prints; p != end; ++p)
                visit(*p);
        }
    }

private:
    static constexpr std::size_t kPerChunk = 128;
    struct Chunk {
        Print prints[kPerChunk];
        Chunk* next; // every chunk but a bucket's last is full
    };
    // A bucket: where its next print goes (the end of its last chunk when full).
    struct Slot {
        Print* next = nullptr;
        Print* end = nullptr;
        Chunk* head = nullptr;
        Chunk* tail = nullptr;
    };
    void newChunk(Slot& slot);

    std::vector<Slot> slots_;
    // Chunks are handed out from blocks of this many.
    static constexpr std::size_t kChunksPerBlock = 256;
    std::vector<std::unique_ptr<Chunk[]>> blocks_;
    std::size_t usedInBlock_ = kChunksPerBlock;
};

// The prints that came up at least twice among all the walkers' buckets; `threads`
// share the buckets.
std::vector<Print> repeatedPrints(const std::vector<PrintBuckets>& walkers, unsigned threads);

} // namespace verolith::dups
