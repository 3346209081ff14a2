#include "archive/archive_entries.h"

#include "text/catalogue_name.h"

#include <archive.h>
#include <archive_entry.h>

#include <unistd.h>

namespace verolith::archive {
namespace {

constexpr size_t kBlockSize = 64 * 1024;

std::vector<std::string> splitStoredPath(std::string_view name, bool dropControls)
{
    std::vector<std::string> components(1);
    for (char c : name) {
        if (c == '/' || c == '\\')
            components.emplace_back();
        else if (!dropControls || static_cast<unsigned char>(c) >= 32)
            components.back() += c;
    }
    return components;
}

} // namespace

std::string normalizedMemberPath(std::string_view cataloguePath)
{
    std::string path(cataloguePath);
    for (char& c : path)
        if (c == '/')
            c = '\\';
    size_t start = path.find_first_not_of('\\');
    return start == std::string::npos ? std::string() : path.substr(start);
}

std::unique_ptr<ArchiveEntries> ArchiveEntries::open(const std::filesystem::path& file, ArchiveFamily family)
{
    struct archive* handle = archive_read_new();
    if (!handle)
        return nullptr;
    // Names without the UTF-8 mark are in the OEM code page, as the listing reads them.
    if (family == ArchiveFamily::Zip) {
        archive_read_support_format_zip(handle);
        archive_read_set_format_option(handle, "zip", "hdrcharset", "CP866");
    } else {
        archive_read_support_format_rar(handle);
        archive_read_support_format_rar5(handle);
        archive_read_set_format_option(handle, "rar", "hdrcharset", "CP866");
    }
    if (archive_read_open_filename(handle, file.c_str(), kBlockSize) != ARCHIVE_OK) {
        archive_read_free(handle);
        return nullptr;
    }
    return std::unique_ptr<ArchiveEntries>(new ArchiveEntries(handle, family));
}

ArchiveEntries::~ArchiveEntries()
{
    archive_read_free(handle_);
}

bool ArchiveEntries::next(ArchiveEntry& entry)
{
    struct archive_entry* header = nullptr;
    int status = archive_read_next_header(handle_, &header);
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN)
        return false;
    const char* name = archive_entry_pathname_utf8(header);
    if (!name)
        name = archive_entry_pathname(header);
    if (!name)
        name = "";

    const mode_t type = archive_entry_filetype(header);
    entry.type = archive_entry_hardlink(header) ? ArchiveEntry::Type::Other
                 : type == AE_IFREG             ? ArchiveEntry::Type::File
                 : type == AE_IFDIR             ? ArchiveEntry::Type::Folder
                                                : ArchiveEntry::Type::Other;
    entry.encrypted = archive_entry_is_encrypted(header) != 0;
    // The ZIP listing drops control characters from names; match what it shows.
    entry.components = splitStoredPath(name, family_ == ArchiveFamily::Zip);
    if (entry.components.size() > 1 && entry.components.back().empty()) {
        entry.components.pop_back();
        entry.type = entry.type == ArchiveEntry::Type::File ? ArchiveEntry::Type::Folder : entry.type;
    }
    entry.cataloguePath.clear();
    for (size_t i = 0; i < entry.components.size(); ++i) {
        if (i > 0)
            entry.cataloguePath += '\\';
        entry.cataloguePath += text::toCatalogueName(entry.components[i]);
    }
    entry.cataloguePath = normalizedMemberPath(entry.cataloguePath);
    return true;
}

bool ArchiveEntries::copyData(int fd, bool& writeFailed, bool& crcError)
{
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    while (true) {
        int status = archive_read_data_block(handle_, &block, &size, &offset);
        if (status == ARCHIVE_EOF)
            return true;
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
            const char* message = archive_error_string(handle_);
            crcError = message && std::string_view(message).find("CRC") != std::string_view::npos;
            return false;
        }
        const char* data = static_cast<const char*>(block);
        while (size > 0) {
            ssize_t written = ::pwrite(fd, data, size, offset);
            if (written <= 0) {
                writeFailed = true;
                return false;
            }
            data += written;
            offset += written;
            size -= static_cast<size_t>(written);
        }
    }
}

} // namespace verolith::archive
