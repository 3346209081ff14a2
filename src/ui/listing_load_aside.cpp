#include "ui/listing_load_aside.h"

#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <new>
#include <thread>

namespace verolith::ui {

store::ListingLoad loadFileTreeAside(const std::filesystem::path& listing, store::TreeOrder order,
                                     const std::function<void(std::int64_t linesRead)>& tick)
{
    // The worker only counts; the window reads the count when it draws.
    std::atomic<std::int64_t> linesRead{0};
    store::ListingLoad load;
    QEventLoop loop;
    QTimer ticks;
    ticks.setInterval(kLoadTickMs);
    QObject::connect(&ticks, &QTimer::timeout, &loop, [&] { tick(linesRead.load(std::memory_order_relaxed)); });
    std::thread worker([&] {
        try {
            load = store::loadFileTree(
                listing, [&](std::int64_t lines) { linesRead.store(lines, std::memory_order_relaxed); }, order);
        } catch (const std::bad_alloc&) {
            // Opening a disk fails quietly, as an unreadable listing does.
            load = {};
            load.status = store::ListingStatus::ReadError;
        }
        // Queued: delivered once the loop runs, however soon the load ends.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    ticks.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    return load;
}

} // namespace verolith::ui
