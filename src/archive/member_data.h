#pragma once
// Copying one member's data out of an archive, whichever reader does it.

namespace verolith::archive {

enum class DataCopy {
    Complete,    // all the data, checksum right
    Truncated,   // the byte budget was spent with data left: the rest is not read
    ReadFailed,  // damaged or unreadable data
    CrcFailed,   // all data read, but the checksum does not match
    WriteFailed, // the descriptor refused the bytes
    Unsupported, // a compression method no reader here knows
};

} // namespace verolith::archive
