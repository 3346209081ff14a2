/*
 * Maps numeric result codes of ZIP and RAR extraction to fixed English messages.
 */
#include "archive/extraction_texts.h"

namespace verolith::archive {

// The views refer to string literals, so they stay valid for the whole run.
std::string_view zipErrorText(int code)
{
    switch (code) {
    case 2: return "error in zipfile";
    case 3: return "severe error in zipfile";
    case 4: return "insufficient memory (during initialization)";
    case 5: return "insufficient memory (password failure)";
    case 6: return "insufficient memory (file decompression)";
    case 7: return "insufficient memory (memory decompression)";
    case 8: return "insufficient memory (not yet used)";
    case 9: return "zipfile not found";
    case 10: return "bad or illegal parameters specified";
    case 11: return "no files found";
    case 50: return "disk full";
    case 51: return "unexpected EOF";
    // Any code not listed gives an empty view.
    default: return {};
    }
}

std::string_view rarErrorText(int code)
{
    // The RAR texts cover codes 12 to 20 only. Any other code, the ZIP codes included, gives an
    // empty view.
    switch (code) {
    case 12: return "File CRC error";
    case 13: return "Volume is not valid RAR archive";
    case 14: return "Unknown archive format";
    case 15: return "Volume open error";
    case 16: return "File create error";
    case 17: return "File close error";
    case 18: return "Read error";
    case 19: return "Write error";
    case 20: return "Password protected";
    default: return {};
    }
}

} // namespace verolith::archive
