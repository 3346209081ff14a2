/*
 * Decides which files count as text descriptions under the settings and reads the first bytes of
 * each straight into the batch's stream. It then records an entry for the folder line, with the
 * suffix "_" plus the stored name. readLeadingBytes either goes through a supplied opener or opens
 * the file itself, refusing links and anything but regular files.
 */
#include "extract/text_descriptions.h"

#include "posix/full_io.h"
#include "posix/unique_fd.h"
#include "text/codepage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace verolith::extract {

bool isTextDescription(std::string_view storedName, std::string_view lowerExtension, const store::Settings& settings)
{
    bool isTxt = lowerExtension == ".txt";
    // kSaveAllTxtDescr makes every ".txt" qualify even when kSaveDescription is off.
    if (isTxt && settings.isOn(store::kSaveAllTxtDescr))
        return true;
    if (!settings.isOn(store::kSaveDescription))
        return false;
    std::string name = text::toLowerCp1251(storedName);
    // Names are compared lower-cased. "README.TXT" and "old_readme.txt" qualify through the
    // substring test; the other three names qualify only exactly.
    return (isTxt && name.find("readme") != std::string::npos) || name == "file_id.diz" || name == "descript.ion"
           || name == "files.bbs";
}

bool isDescriptionExt(std::string_view extension, const store::Settings& settings)
{
    std::string ext = text::toLowerCp1251(extension);
    if (ext == ".txt" && settings.isOn(store::kSaveAllTxtDescr))
        return true;
    constexpr std::string_view kDescriptionExtensions = ".diz.txt.id.bbs";
    // This is a substring test, so a prefix of a listed extension such as ".di" matches too. The
    // empty check is needed because an empty string is found at position 0.
    return !ext.empty() && kDescriptionExtensions.find(ext) != std::string_view::npos
           && settings.isOn(store::kSaveDescription);
}

TextReadStatus readLeadingBytes(const std::filesystem::path& file, std::int64_t limit, std::string& out,
                                const posix::FileOpener& open)
{
    out.clear();
    if (open) {
        posix::ReadOnlyFile opened = open(file);
        if (!opened.isOpen())
            return TextReadStatus::NotOpened;
        // A negative limit reads nothing and still reports Read. The file size bounds the request,
        // so limit 32768 on a 1000-byte file asks for 1000 bytes.
        const std::int64_t wanted = std::min<std::int64_t>(std::max<std::int64_t>(limit, 0), opened.size());
        return opened.readUpTo(0, static_cast<std::size_t>(wanted), out) ? TextReadStatus::Read
                                                                         : TextReadStatus::Failed;
    }
    // Non-blocking and without following links: a FIFO or a link put in place of the
    // file since the directory was read must not stall or mislead the scan.
    posix::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!fd.isOpen())
        return TextReadStatus::NotOpened;
    struct stat st {};
    if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return TextReadStatus::NotOpened;
    std::int64_t wanted = std::min<std::int64_t>(std::max<std::int64_t>(limit, 0), st.st_size);
    out.resize(static_cast<size_t>(wanted));
    posix::IoResult got = posix::readFully(fd.get(), out.data(), out.size());
    if (!got.ok()) {
        out.clear();
        return TextReadStatus::Failed;
    }
    out.resize(got.bytes); // the file shrank since: store what is there
    return TextReadStatus::Read;
}

bool saveTextDescription(const std::filesystem::path& file, std::string_view storedName,
                         std::string_view lowerExtension, std::int64_t folderNumber, const store::Settings& settings,
                         DescriptionBatch& batch, const posix::FileOpener& open)
{
    if (!isTextDescription(storedName, lowerExtension, settings))
        return true;
    // The setting is in KiB: 32 gives a limit of 32768 bytes.
    std::int64_t limit = std::int64_t{settings[store::kMaxDescrSize]} * 1024;
    switch (readLeadingBytes(file, limit, batch.stream(), open)) {
    // A file that cannot be opened is not a failure of the stage: nothing is added and true is
    // returned.
    case TextReadStatus::NotOpened: return true;
    case TextReadStatus::Failed: return false;
    case TextReadStatus::Read: break;
    }
    std::string suffix = "_";
    suffix += storedName;
    batch.addDescription(folderNumber, suffix);
    return true;
}

} // namespace verolith::extract
