/*
 * Formats, parses, reads, stores and frees the text file lists of catalogue folders and copied
 * archives. A list id maps to a container file and a slot: id / 100 picks the container and id %
 * 100 the slot. Storing writes the text to a staging file and passes it to store::storeList, whose
 * result is the new id. Freeing deletes the slot entry and lowers the container's Used count in
 * the monitor list.
 */
#include "catalogue/stored_list.h"

#include "store/file_io.h"
#include "store/listing_format.h"
#include "text/datetime.h"
#include "text/fields.h"
#include "text/numbers.h"

#include <algorithm>

namespace verolith::catalogue {
namespace fs = std::filesystem;
namespace {

// The container and slot of a list id; nothing for an id no slot can have.
std::optional<std::pair<fs::path, std::string>> slotOf(const fs::path& dataFolder, std::int64_t listId)
{
    // Ids below kSlotsPerContainer or above INT32_MAX name no slot, and -1 (no list) falls in the
    // first range. For example, id 1234 is slot 34 of container "F12.fld".
    if (listId < store::kSlotsPerContainer || listId > INT32_MAX)
        return std::nullopt;
    return std::pair{dataFolder / kListsFolderName / ("F" + std::to_string(listId / 100) + ".fld"),
                     store::slotName(static_cast<int>(listId % 100))};
}

} // namespace

std::string formatStoredList(const std::vector<TFileInfo>& files)
{
    std::string out;
    for (const TFileInfo& f : files) {
        out += f.DiskId;
        out += '*';
        out += f.Name;
        out += '*';
        out += f.Path;
        out += '*';
        out += std::to_string(f.Size);
        out += '*';
        // The date-time is written in text::appendDateTime's form, which parseStoredList reads
        // back with text::parseDateTimeOrNow.
        text::appendDateTime(out, f.Date);
        out += '*';
        out += std::to_string(f.Number);
        out += "\r\n";
    }
    return out;
}

std::vector<TFileInfo> parseStoredList(std::string_view bytes)
{
    std::vector<TFileInfo> files;
    text::LineReader reader(bytes);
    std::string_view line;
    while (reader.next(line)) {
        // Each line is cut to the maximum line length before blanks are trimmed. Blank lines are
        // skipped rather than turned into records.
        line = text::trimBlanks(text::cutToMaxLine(line));
        if (line.empty())
            continue;
        std::vector<std::string_view> f = text::splitFields(line);
        // A short line still gives a record, with its missing fields read as empty. For example,
        // "7*a.txt" gives an empty Path, a date of now and a Number of 0.
        auto field = [&](size_t k) { return k < f.size() ? f[k] : std::string_view(); };
        TFileInfo info;
        info.DiskId = field(0);
        info.Name = field(1);
        info.Path = field(2);
        info.Size = store::parseListingSize(field(3));
        info.Date = text::parseDateTimeOrNow(field(4));
        info.Number = text::parseInt32(field(5)).value_or(0);
        files.push_back(std::move(info));
    }
    return files;
}

std::optional<std::string> readStoredListText(const fs::path& dataFolder, std::int64_t listId)
{
    auto slot = slotOf(dataFolder, listId);
    std::string data;
    // An id that maps to no slot and a slot the container does not hold both give nothing.
    if (!slot || !store::readSlotEntry(slot->first, slot->second, data))
        return std::nullopt;
    return data;
}

std::vector<TFileInfo> readStoredList(const fs::path& dataFolder, std::int64_t listId)
{
    auto data = readStoredListText(dataFolder, listId);
    return data ? parseStoredList(*data) : std::vector<TFileInfo>{};
}

std::int64_t storeNewList(const fs::path& dataFolder, std::vector<store::TFldMonitor>& monitor,
                          const std::vector<TFileInfo>& files, store::WriteError* error)
{
    const fs::path folder = dataFolder / kListsFolderName;
    std::error_code ec;
    // Errors are ignored here. If the folder is still missing, the write below fails and reports
    // it.
    fs::create_directories(folder, ec);
    const fs::path listFile = folder / "-1";
    if (!store::writeFileAtomically(listFile, formatStoredList(files))) {
        if (error)
            *error = store::writeErrorFromErrno(listFile);
        return -1;
    }
    // The staged text in the file "-1" goes to store::storeList. A negative result means nothing
    // was stored.
    std::int32_t id = store::storeList(monitor, listFile, -1);
    if (id < 0) {
        if (error)
            *error = store::writeErrorFromErrno(folder);
        // The staging file is removed here only on failure.
        fs::remove(listFile, ec);
    }
    return id;
}

bool deleteStoredList(const fs::path& dataFolder, std::vector<store::TFldMonitor>& monitor, std::int64_t listId)
{
    auto slot = slotOf(dataFolder, listId);
    if (!slot || !store::deleteSlotEntry(slot->first, slot->second))
        return false;
    // The monitor tracks containers by file name. Its Used count drops by one for each freed slot
    // and never goes below zero. A container missing from the monitor is still freed on disk.
    const std::string fileName = slot->first.filename().string();
    auto it = std::find_if(monitor.begin(), monitor.end(),
                           [&](const store::TFldMonitor& e) { return e.FileName == fileName; });
    if (it != monitor.end() && it->Used > 0)
        --it->Used;
    return true;
}

} // namespace verolith::catalogue
