/*
 * Takes the catalogue's writer lock for a test. When the lock cannot be taken, it records the busy
 * message as a failure and ends the process; otherwise the lock is moved to the caller.
 */
#include "support/writer_lock.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace verolith::testsupport {

store::CatalogueLock writerLock(const std::filesystem::path& dataFolder)
{
    store::LockAttempt attempt = store::tryLockCatalogue(dataFolder);
    if (!attempt.lock) {
        ADD_FAILURE() << "no writer lock on " << dataFolder << ": " << store::busyCatalogueMessage(attempt);
        std::abort(); // nothing sensible can follow without the lock
    }
    return std::move(*attempt.lock);
}

} // namespace verolith::testsupport
