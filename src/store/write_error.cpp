#include "store/write_error.h"

#include <cerrno>
#include <cstring>

namespace verolith::store {
namespace {

// The reasons a user meets when writing a catalogue, in the program's language; the
// rest come from the system.
std::string reasonOf(int code)
{
    switch (code) {
    case ENOSPC: return "нет места на диске";
    case EDQUOT: return "превышена дисковая квота";
    case EROFS: return "диск защищён от записи";
    case EIO: return "ошибка ввода-вывода";
    case EACCES:
    case EPERM: return "нет прав на запись";
    case EFBIG: return "файл слишком велик";
    default: return std::strerror(code);
    }
}

} // namespace

WriteError writeErrorFromErrno(const std::filesystem::path& path) { return {errno != 0 ? errno : EIO, path}; }

bool isFatalWriteError(int code)
{
    return code == ENOSPC || code == EDQUOT || code == EROFS || code == EIO || code == EFBIG;
}

std::string describeWriteError(const WriteError& error) { return describeWriteError(error, error.path.native()); }

std::string describeWriteError(const WriteError& error, std::string_view shownPath)
{
    return "Не удалось записать файл " + std::string(shownPath) + ": " + reasonOf(error.code);
}

} // namespace verolith::store
