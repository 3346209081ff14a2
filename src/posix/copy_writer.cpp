/*
 * Carries out each write of a copy, whatever the source is. copyFile and copyLink first ask
 * mayWrite whether the name may be taken, then write through the OutputFolder. Files written and
 * failures with their errno are counted in the shared CopyResult. Progress is reported in bytes,
 * also for a file skipped at the user's answer, so doneBytes can still reach the total measured up
 * front. A cancel from the hooks or an overwrite answer of Cancel sets result_.cancelled, and the
 * methods then return false so the caller stops walking.
 */
#include "posix/copy_writer.h"

#include <sys/stat.h>

#include <cerrno>

namespace verolith::posix {

namespace {
// Each read and write moves at most 1 MiB: a file of 2.5 MiB takes three rounds, and the last one
// is short, which ends the loop.
constexpr std::size_t kChunk = 1 << 20;
}

// The cancel hook is polled only until it first says yes; after that the stored flag answers, so a
// hook that later returns false does not resume the copy.
bool CopyWriter::stopped()
{
    if (!result_.cancelled && hooks_.cancelled && hooks_.cancelled())
        result_.cancelled = true;
    return result_.cancelled;
}

bool CopyWriter::fail(const std::filesystem::path& file, int error)
{
    // An error of 0 is stored as EIO, so every recorded failure carries a nonzero errno.
    result_.failures.push_back({file, error ? error : EIO});
    return true;
}

std::optional<bool> CopyWriter::mayWrite(const archive::OutputFolder& out, const std::string& outName)
{
    // A free name needs no question, and after YesToAll no name is asked about again for the rest
    // of this writer's copy.
    if (!out.holds(outName) || overwriteAll_)
        return true;
    // Without an overwrite hook a taken name is kept, the same as answering No.
    const OverwriteAnswer answer = hooks_.overwrite ? hooks_.overwrite(out.path() / outName) : OverwriteAnswer::No;
    switch (answer) {
    case OverwriteAnswer::YesToAll: overwriteAll_ = true; return true;
    case OverwriteAnswer::Yes: return true;
    case OverwriteAnswer::No: return false;
    case OverwriteAnswer::Cancel: break;
    }
    // Only Cancel gets here; the flag makes stopped() true for the rest of the copy.
    result_.cancelled = true;
    return std::nullopt;
}

std::optional<archive::OutputFolder> CopyWriter::folderFor(const archive::OutputFolder& root, const CopyItem& item)
{
    // errno is cleared so that a subfolder failure which sets none can be told apart and reported
    // as ENOTDIR.
    errno = 0;
    // All names but the last are folders; the last names the copy itself. For target
    // {"a","b","x.txt"} the folders are a/b. The target must not be empty, which copyItems checks
    // first.
    const std::vector<std::string> folders(item.target.begin(), item.target.end() - 1);
    auto out = root.subfolder(folders);
    if (!out)
        fail(item.source, errno ? errno : ENOTDIR);
    return out;
}

bool CopyWriter::copyLink(const archive::OutputFolder& out, const std::string& outName,
                          const std::filesystem::path& shown, const std::string& target)
{
    const auto may = mayWrite(out, outName);
    if (!may)
        return false;
    // A refused name is not a failure; the copy goes on with the next entry.
    if (!*may)
        return true;
    // Cleared so that a writeLink failure setting no errno reaches fail as 0 and is stored as EIO.
    errno = 0;
    if (out.writeLink(outName, target) != archive::OutputFolder::WriteResult::Written)
        return fail(shown, errno);
    ++result_.files;
    return true;
}

bool CopyWriter::copyFile(const archive::OutputFolder& out, const std::string& outName,
                          const std::filesystem::path& shown, std::int64_t size,
                          const std::function<int(CopySourceFile& file)>& open)
{
    // The progress hook hears the file name before any overwrite question about it.
    progress_.file = shown;
    if (hooks_.progress)
        hooks_.progress(progress_);
    const auto may = mayWrite(out, outName);
    if (!may)
        return false;
    if (!*may) {
        // A skipped file's bytes still count, so progress reaches totalBytes.
        progress_.doneBytes += size;
        return true;
    }
    // open runs only after the name was cleared, so a refused or cancelled file is never opened.
    CopySourceFile in;
    if (const int error = open(in); error != 0)
        return fail(shown, error);
    int error = 0;
    std::string buffer(kChunk, '\0');
    const auto written = out.writeFile(outName, [&](int fd) {
        for (;;) {
            if (stopped())
                return false;
            const IoResult read = in.read(buffer.data(), buffer.size());
            if (!read.ok()) {
                error = read.error;
                return false;
            }
            if (const IoResult wrote = writeFully(fd, buffer.data(), read.bytes); !wrote.ok()) {
                error = wrote.error;
                return false;
            }
            progress_.doneBytes += static_cast<std::int64_t>(read.bytes);
            if (hooks_.progress)
                hooks_.progress(progress_);
            // A short read means the end of the source; a file that is an exact multiple of the
            // chunk ends on a read of 0 bytes, whose empty write succeeds.
            if (read.bytes < buffer.size())
                break;
        }
        ::fchmod(fd, in.mode & 0777);
        // The times go on after the last write, which would otherwise move the modification time
        // again.
        const timespec times[2] = {in.accessed, in.modified};
        ::futimens(fd, times);
        return true;
    });
    if (written == archive::OutputFolder::WriteResult::Written) {
        ++result_.files;
        return true;
    }
    // A cancel seen inside the write is not this file's failure; false stops the copy.
    if (result_.cancelled)
        return false;
    // The error caught inside the loop comes first; otherwise errno as the OutputFolder left it.
    return fail(shown, error ? error : errno);
}

} // namespace verolith::posix
