#pragma once
// The duplicate search's work shared among the cores: items handed out one at a time
// to whichever worker is free.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace verolith::dups {

inline unsigned workerCount() { return std::clamp(std::thread::hardware_concurrency(), 1u, 4u); }

// Runs `work(item, worker)` for each item below `count` on `workers` threads (the
// caller's among them); each worker has its own number below `workers`.
template <class Work>
void shareOut(std::size_t count, unsigned workers, const Work& work)
{
    std::atomic<std::size_t> next{0};
    auto worker = [&](unsigned w) {
        for (std::size_t i = next++; i < count; i = next++)
            work(i, w);
    };
    std::vector<std::thread> threads;
    for (unsigned w = 1; w < workers; ++w)
        threads.emplace_back(worker, w);
    worker(0);
    for (std::thread& t : threads)
        t.join();
}

} // namespace verolith::dups
