#include "index/background_index_build.h"

#include "store/catalogue_lock.h"

namespace verolith::index {

BackgroundIndexBuild::BackgroundIndexBuild(std::shared_ptr<const store::CatalogueLock> lock,
                                           std::vector<std::string> diskIds, std::function<void()> ended)
{
    thread_ = std::thread([this, lock = std::move(lock), ids = std::move(diskIds), ended = std::move(ended)]() mutable {
        error_ = writeNameIndex(*lock, ids, &report_);
        // Finished while the lock is still held: whoever sees the lock free also sees
        // the build finished. Then let go before telling, for the next writer.
        done_ = true;
        lock.reset();
        if (ended)
            ended();
    });
}

BackgroundIndexBuild::~BackgroundIndexBuild() { wait(); }

void BackgroundIndexBuild::wait()
{
    if (thread_.joinable())
        thread_.join();
}

} // namespace verolith::index
