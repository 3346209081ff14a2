#pragma once
// Fresh memory of many megabytes (a million file records, a listing read whole) is
// cheaper in 2 MB pages than in 4 KB ones: the kernel's faults and clearing of them
// cost a fraction of the time. Only a hint, where the system takes it.

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

namespace verolith::store {

inline void adviseLargePages(const void* data, std::size_t size)
{
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kLargePage = 2u << 20;
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kLargePage - 1) & ~(kLargePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kLargePage - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    static_cast<void>(data);
    static_cast<void>(size);
#endif
}

} // namespace verolith::store
