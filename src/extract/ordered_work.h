#pragma once
// Work done on worker threads whose effects take place in the order it was queued, on
// the queuing thread: the per-file reading of a scan runs on every core while what it
// stores lands in the containers exactly as one thread would have written it. With no
// worker threads every job runs and takes effect at once, on the caller's thread.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace verolith::extract {

class OrderedJob {
public:
    virtual ~OrderedJob() = default;
    // On a worker thread: reads and computes, touching nothing shared.
    virtual void run() = 0;
    // On the queuing thread, in queue order, after run().
    virtual void apply() = 0;
};

class OrderedWork {
public:
    // At most `window` jobs wait or run at a time: their results are what the work
    // holds in memory. A worker calls `beforeEachJob` (when given) before it starts a
    // job: a scan's pause holds the workers there.
    OrderedWork(unsigned threads, std::size_t window, std::function<void()> beforeEachJob = {});
    ~OrderedWork(); // finishes every job queued
    OrderedWork(const OrderedWork&) = delete;
    OrderedWork& operator=(const OrderedWork&) = delete;

    // Applies the jobs finished so far, waits while the window is full, then queues.
    void add(std::unique_ptr<OrderedJob> job);
    // A job run already (its input would be gone later): applied after those queued before.
    void addFinished(std::unique_ptr<OrderedJob> job);
    // Waits for every job queued and applies them.
    void finish();

private:
    struct Slot {
        std::unique_ptr<OrderedJob> job;
        bool done = false;
    };
    void work();
    // Applies finished jobs from the front; with `waitFor` jobs still pending, waits
    // until no more than that many are.
    void applyFinished(std::size_t waitFor);

    std::size_t window_;
    std::function<void()> beforeEachJob_;
    std::mutex mutex_;
    std::condition_variable queued_;
    std::condition_variable finished_;
    std::deque<std::unique_ptr<Slot>> pending_; // queue order
    std::deque<Slot*> waiting_;                 // not yet taken by a worker
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace verolith::extract
