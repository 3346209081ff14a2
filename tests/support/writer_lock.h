#pragma once
// The catalogue's writer lock for a test; the test fails when it cannot be taken.

#include "store/catalogue_lock.h"

#include <filesystem>

namespace verolith::testsupport {

store::CatalogueLock writerLock(const std::filesystem::path& dataFolder);

} // namespace verolith::testsupport
