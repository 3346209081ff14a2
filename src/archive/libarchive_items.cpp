/*
 * Lists the members of 7-Zip, tar and ISO archives through a LibarchiveInput opened for the extra
 * formats, one header at a time, turning each into a TArcInfoItem appended to the caller's list.
 * The loop ends at the first status other than OK or WARN, end of archive included, and members
 * appended before it remain.
 */
#include "archive/libarchive_items.h"

#include "archive/libarchive_input.h"
#include "archive/member_name.h"

#include <archive.h>
#include <archive_entry.h>

namespace verolith::archive {

void readLibarchiveItems(const std::filesystem::path& file, ArchiveMembers& members, const posix::FileOpener& opener)
{
    auto input = LibarchiveInput::open(file, LibarchiveFormats::Extra, opener);
    if (!input)
        return;
    struct archive_entry* header = nullptr;
    for (;;) {
        const int status = archive_read_next_header(input->handle(), &header);
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN)
            return;
        // Names come as UTF-8 when the format knows their charset, else as stored,
        // which on these systems is UTF-8 too.
        const char* name = archive_entry_pathname_utf8(header);
        if (!name)
            name = archive_entry_pathname(header);
        if (!name || !*name)
            continue;
        std::string raw = name;
        // Leading "./" prefixes are dropped, so "./a" becomes "a"; a bare "./" ends up empty and
        // is skipped below.
        while (raw.starts_with("./"))
            raw.erase(0, 2);
        if (raw.empty() || raw == ".")
            continue;
        TArcInfoItem item;
        const bool folder = archive_entry_filetype(header) == AE_IFDIR;
        if (folder && raw.back() != '/')
            raw += '/';
        item.FileName = memberPathToCatalogue(raw, NameCharset::Utf8, false);
        // Folders and entries without a known size count as zero; no packed size is read, so it
        // copies the unpacked one.
        item.UnpSize = folder || !archive_entry_size_is_set(header) ? 0 : archive_entry_size(header);
        item.PackSize = item.UnpSize;
        item.FileTime = unixTimeOrNow(archive_entry_mtime(header));
        members.push_back(std::move(item));
        static_cast<void>(archive_read_data_skip(input->handle()));
    }
}

} // namespace verolith::archive
