#include "extract/content_hash.h"

#include <xxhash.h>
#if defined(__x86_64__)
#include <xxh_x86dispatch.h>
#endif

#include <cerrno>
#include <memory>

namespace verolith::extract {

namespace {

// Large enough that the system calls cost nothing beside the hashing, small enough to
// stay in the cache.
constexpr std::size_t kPiece = 256 * 1024;

// The library picks the widest vector unit of the processor at run time (AVX2 and
// above), a good third faster than the portable routine.
XXH_errorcode updateHash(XXH3_state_t* state, const char* bytes, std::size_t count)
{
#if defined(__x86_64__)
    return XXH3_64bits_update_dispatch(state, bytes, count);
#else
    return XXH3_64bits_update(state, bytes, count);
#endif
}

} // namespace

ContentHash hashFileContents(const std::filesystem::path& file, const posix::FileOpener& open)
{
    ContentHash result;
    errno = 0;
    const posix::ReadOnlyFile in = posix::openReadOnly(file, open);
    if (!in.isOpen()) {
        result.error = errno != 0 ? errno : EINVAL;
        return result;
    }
    std::unique_ptr<XXH3_state_t, decltype(&XXH3_freeState)> state(XXH3_createState(), &XXH3_freeState);
    if (!state || XXH3_64bits_reset(state.get()) == XXH_ERROR) {
        result.error = ENOMEM;
        return result;
    }
    auto buffer = std::make_unique_for_overwrite<char[]>(kPiece);
    for (;;) {
        const posix::IoResult read = in.readAt(result.bytes, buffer.get(), kPiece);
        if (!read.ok()) {
            result.error = read.error;
            return result;
        }
        if (read.bytes == 0)
            break;
        updateHash(state.get(), buffer.get(), read.bytes);
        result.bytes += static_cast<std::int64_t>(read.bytes);
        if (read.bytes < kPiece)
            break;
    }
    result.hash = XXH3_64bits_digest(state.get());
    return result;
}

} // namespace verolith::extract
