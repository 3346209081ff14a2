#pragma once
// The message texts of member extraction, by the result codes of the two unpacking
// interfaces the catalogue has always reported with.

#include <string_view>

namespace verolith::archive {

enum ZipResultCode : int {
    kZipError = 2,
    kZipNotFound = 9,
    kZipNoFiles = 11,
    kZipDiskFull = 50,
};

enum RarResultCode : int {
    kRarCrcError = 12,
    kRarUnknownFormat = 14,
    kRarCreateError = 16,
    kRarReadError = 18,
    kRarWriteError = 19,
    kRarPasswordProtected = 20,
};

// Empty when the code has no text (it then counts as success).
std::string_view zipErrorText(int code);
std::string_view rarErrorText(int code);

} // namespace verolith::archive
