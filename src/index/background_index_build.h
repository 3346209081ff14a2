#pragma once
// The name index made anew on a thread of its own, for a caller that must not wait for
// it: the window at the end of a scan. The writer lock is held until the build ends,
// so no other writer starts meanwhile. A build cut short at any instant is harmless:
// the index is put in place whole, the previous one stays until then, and the search
// passes over every section that is not its listing's.

#include "index/name_index_builder.h"
#include "store/write_error.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace verolith::store {
class CatalogueLock;
}

namespace verolith::index {

class BackgroundIndexBuild {
public:
    // Starts the build over the disks of these ids. `ended` is called on the build's
    // thread as its last act, once finished() is true and the build has let go of the
    // lock.
    BackgroundIndexBuild(std::shared_ptr<const store::CatalogueLock> lock, std::vector<std::string> diskIds,
                         std::function<void()> ended = {});
    // Waits for the end.
    ~BackgroundIndexBuild();
    BackgroundIndexBuild(const BackgroundIndexBuild&) = delete;
    BackgroundIndexBuild& operator=(const BackgroundIndexBuild&) = delete;

    [[nodiscard]] bool finished() const { return done_.load(); }
    void wait();
    // Once finished: why the index could not be written (empty when it was), and what
    // was made.
    const store::WriteError& error() const { return error_; }
    const IndexBuildReport& report() const { return report_; }

private:
    store::WriteError error_;
    IndexBuildReport report_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

} // namespace verolith::index
