#pragma once
// Pairs of 32-bit integers: the in-memory index of an indexed container (key, entry
// start) and the row order of sorted views.

#include <cstdint>
#include <vector>

namespace verolith::store {

struct TSortPair {
    std::int32_t key = 0;
    std::int32_t value = 0;

    friend bool operator==(const TSortPair&, const TSortPair&) = default;
};

using TSortArray = std::vector<TSortPair>;

} // namespace verolith::store
