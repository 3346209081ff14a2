#pragma once
// Copying one member's data out of an archive, whichever reader does it.

#include <cstddef>
#include <cstdint>

namespace verolith::archive {

enum class DataCopy {
    Complete,    // all the data, checksum right
    Truncated,   // the byte budget was spent with data left: the rest is not read
    ReadFailed,  // damaged or unreadable data
    CrcFailed,   // all data read, but the checksum does not match
    WriteFailed, // the descriptor refused the bytes
    Unsupported, // a compression method no reader here knows
};

// Writes every byte; false when the descriptor refuses them.
bool writeAll(int fd, const void* data, size_t size);

} // namespace verolith::archive
