#pragma once
// The one retry of system calls interrupted by a signal (EINTR): a handler installed
// without SA_RESTART, by Qt or a library, must not turn a wait into a failure.

#include <cerrno>

namespace verolith::posix {

// Calls a system call that returns -1 on failure again for as long as it fails with
// EINTR; any other result, errno intact, goes to the caller.
template <typename Call>
auto retryInterrupted(Call call) -> decltype(call())
{
    for (;;) {
        auto result = call();
        if (result != -1 || errno != EINTR)
            return result;
    }
}

} // namespace verolith::posix
