#pragma once
// Loading a big disk's listing without freezing the window: the listing is read on a
// worker thread while the window keeps drawing. Input waits until the load is done,
// as it did when the window itself read the listing, so that nothing can act on a
// half-opened disk.

#include "store/listing_tree.h"

#include <cstdint>
#include <filesystem>
#include <functional>

namespace verolith::ui {

// How often the window is told how far the load has got.
constexpr int kLoadTickMs = 40;

// Loads the listing as store::loadFileTree does; `tick` is called on the calling
// thread with the number of lines read so far, every kLoadTickMs while the load runs.
// Runs a local event loop that takes no user input.
store::ListingLoad loadFileTreeAside(const std::filesystem::path& listing, store::TreeOrder order,
                                     const std::function<void(std::int64_t linesRead)>& tick);

} // namespace verolith::ui
