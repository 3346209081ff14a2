/*
 * Searches stored description entries for a text. streamHasText lower-cases both sides through
 * Windows-1251 and turns zero bytes into blanks before a plain substring search. DiskDescriptions
 * remembers one disk and the path of its "descr.fld" container. hasText lists the entries named
 * for one file number and tries each in turn, so setDisk must come first.
 */
#include "search/descriptions.h"

#include "store/disk_id.h"
#include "store/indexed_container.h"
#include "store/path_case.h"
#include "text/codepage.h"
#include "text/fields.h"

#include <algorithm>
#include <string>

namespace verolith::search {

bool streamHasText(std::string_view stream, std::string_view text)
{
    std::string wanted = text::toLowerCp1251(text::trimBlanks(text));
    if (wanted.empty())
        return false;
    std::string haystack = text::toLowerCp1251(stream);
    // Turning zero bytes into blanks lets a wanted text that holds a blank match across a zero
    // byte.
    std::replace(haystack.begin(), haystack.end(), '\0', ' ');
    return haystack.find(wanted) != std::string::npos;
}

void DiskDescriptions::setDisk(const store::TCDInfo* disk)
{
    // Setting the same disk again keeps the container path found before, without another look-up.
    if (disk == disk_)
        return;
    disk_ = disk;
    container_.clear();
    if (!disk)
        return;
    // When the disk folder or "descr.fld" is not found, container_ stays empty and hasText is
    // false for every number.
    if (auto folder = store::diskFolderPath(dataFolder_, disk->DiskId))
        container_ = store::findEntryIgnoringCase(*folder, "descr.fld").value_or(std::filesystem::path());
}

bool DiskDescriptions::hasText(std::int32_t number, std::string_view lowerText) const
{
    if (!disk_ || container_.empty() || number < 0)
        return false;
    // For example, number 12 gives the prefix "12_". Only names that begin exactly with it are
    // read, whatever the "12_*" listing lets through.
    std::string prefix = std::to_string(number) + "_";
    std::string stream;
    for (const auto& name : store::listEntryNames(disk_->DescrIndex, container_, prefix + "*")) {
        if (!name.starts_with(prefix))
            continue;
        // The first entry that holds the text ends the search; stream is reused for each read.
        if (store::readEntry(disk_->DescrIndex, container_, name, stream) && streamHasText(stream, lowerText))
            return true;
    }
    return false;
}

} // namespace verolith::search
