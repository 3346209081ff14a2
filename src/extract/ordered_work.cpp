/*
 * Runs jobs on worker threads but applies their results in queue order, on the thread that queues
 * them. Each job lives in a Slot that pending_ owns in queue order, and waiting_ points at the
 * slots no worker has taken yet. Workers run jobs unlocked and mark them done, and applyFinished
 * applies only from the front of pending_, so a quick later job waits behind a slow earlier one.
 */
#include "extract/ordered_work.h"

#include <algorithm>

namespace verolith::extract {

// A window of zero becomes one, so window_ - 1 below can never wrap around to the largest size_t.
OrderedWork::OrderedWork(unsigned threads, std::size_t window, std::function<void()> beforeEachJob)
    : window_(std::max<std::size_t>(window, 1)), beforeEachJob_(std::move(beforeEachJob))
{
    threads_.reserve(threads);
    for (unsigned i = 0; i < threads; ++i)
        threads_.emplace_back([this] { work(); });
}

OrderedWork::~OrderedWork()
{
    // Every queued job is applied before the stop flag is set, so workers only stop once waiting_
    // is empty.
    finish();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    for (std::thread& t : threads_)
        t.join();
}

void OrderedWork::work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        queued_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (waiting_.empty())
            return;
        Slot* slot = waiting_.front();
        waiting_.pop_front();
        lock.unlock();
        if (beforeEachJob_)
            beforeEachJob_();
        slot->job->run();
        lock.lock();
        slot->done = true;
        finished_.notify_all();
    }
}

void OrderedWork::add(std::unique_ptr<OrderedJob> job)
{
    if (threads_.empty()) {
        job->run();
        job->apply();
        return;
    }
    // With a window of 4 this waits until at most 3 jobs are pending, so adding this one makes at
    // most 4.
    applyFinished(window_ - 1);
    auto slot = std::make_unique<Slot>();
    slot->job = std::move(job);
    {
        std::lock_guard lock(mutex_);
        waiting_.push_back(slot.get());
        pending_.push_back(std::move(slot));
    }
    queued_.notify_one();
}

void OrderedWork::addFinished(std::unique_ptr<OrderedJob> job)
{
    applyFinished(window_ - 1);
    {
        std::lock_guard lock(mutex_);
        // While earlier jobs are pending, the finished job queues behind them already marked done.
        // With none pending it can be applied at once without breaking the order.
        if (!pending_.empty()) {
            auto slot = std::make_unique<Slot>();
            slot->job = std::move(job);
            slot->done = true;
            pending_.push_back(std::move(slot));
            return;
        }
    }
    job->apply();
}

void OrderedWork::finish() { applyFinished(0); }

void OrderedWork::applyFinished(std::size_t waitFor)
{
    std::unique_lock lock(mutex_);
    for (;;) {
        if (!pending_.empty() && pending_.front()->done) {
            std::unique_ptr<Slot> slot = std::move(pending_.front());
            pending_.pop_front();
            // Applying writes files: the workers go on meanwhile.
            lock.unlock();
            slot->job->apply();
            lock.lock();
            continue;
        }
        if (pending_.size() <= waitFor)
            return;
        finished_.wait(lock);
    }
}

} // namespace verolith::extract
