#include "search/listing_walk.h"

#include "search/masks.h"
#include "store/disk_id.h"
#include "store/disk_order.h"
#include "store/listing_format.h"
#include "store/listing_lookup.h"
#include "store/listing_reader.h"
#include "store/listing_scan.h"
#include "text/byte_scan.h"
#include "text/datetime.h"
#include "text/fields.h"
#include "text/numbers.h"

#include <string>

namespace verolith::search::disk_walk {

namespace {

// The folder path after a folder line of this level: appended below the last folder,
// otherwise cut before the level-th "\" first.
void placeFolder(std::string& path, int level, int lastLevel, std::string_view name)
{
    if (level <= lastLevel) {
        if (level <= 0) {
            path.clear();
        } else {
            size_t cut = std::string::npos;
            size_t from = 0;
            for (int k = 0; k < level; ++k) {
                cut = path.find('\\', from);
                if (cut == std::string::npos)
                    break;
                from = cut + 1;
            }
            if (cut != std::string::npos)
                path.resize(cut);
        }
    }
    path += '\\';
    path += name;
}

} // namespace

ListingWalk::ListingWalk(SharedRun& shared, TypeNameLookup& typeNames, const SearchCallbacks* callbacks)
    : shared_(shared), callbacks_(callbacks),
      descriptions_(shared.env.dataFolder), state_{shared.query, typeNames, descriptions_, -1}
{}

ListingWalk::Take ListingWalk::takeOne()
{
    const size_t turn = shared_.nextDisk.fetch_add(1);
    if (turn >= shared_.walkOrder.size())
        return Take::NoneLeft;
    if (stopAsked())
        return Take::Stopped;
    const size_t index = shared_.walkOrder[turn];
    if (!walkDisk(index))
        return Take::Stopped;
    shared_.markWalked(index);
    ++shared_.disksDone;
    if (callbacks_ && callbacks_->itemsDone)
        callbacks_->itemsDone(shared_.disksDone, shared_.disks.size());
    return Take::Walked;
}

void ListingWalk::takeDisks()
{
    while (takeOne() == Take::Walked) {
    }
}

bool ListingWalk::walkDisk(size_t index)
{
    const store::TCDInfo& disk = *shared_.disks[index];
    // The listing under the name the scan gives it first: one open instead of a
    // look-up; then the look-up that ignores case.
    std::optional<store::ListingReader> reader;
    if (auto folder = store::diskFolderPath(shared_.env.dataFolder, disk.DiskId))
        reader.emplace(*folder / store::kListingFileName);
    if (!reader || !reader->isOpen()) {
        auto listing = store::findListingFile(shared_.env.dataFolder, disk.DiskId);
        if (!listing)
            return true;
        reader.emplace(*listing);
        if (!reader->isOpen())
            return true;
    }
    if (shared_.query.used(kDescriptionCriterion))
        descriptions_.setDisk(&disk);
    DiskFinds& finds = shared_.finds[index];
    finds.disk = &disk;
    if (!walk(disk, *reader, finds))
        return false;
    if (shared_.mode == SearchMode::Search) {
        if (!collator_)
            collator_ = store::nameCollator();
        finds.order = orderFinds({&finds}, *collator_);
    }
    return true;
}

bool ListingWalk::stopAsked()
{
    if (callbacks_ && callbacks_->stopConfirmed && callbacks_->stopConfirmed())
        shared_.stop = true;
    return shared_.stop;
}

void ListingWalk::countFound()
{
    shared_.found += unreported_;
    unreported_ = 0;
    if (callbacks_ && callbacks_->foundCount)
        callbacks_->foundCount(shared_.found);
}

bool ListingWalk::walk(const store::TCDInfo& disk, store::ListingReader& reader, DiskFinds& results)
{
    store::TFileInfo record;
    record.DiskId = disk.DiskId;
    state_.matchedLevel = -1;
    int lastLevel = 0;
    std::int64_t lineNumber = 0;
    // The lines as the reader gives them, found in one pass each over the mapped file.
    const char* data = reader.bytes().data();
    const size_t size = reader.bytes().size();
    for (size_t pos = 0; pos < size;) {
        ++lineNumber;
        record.Number = static_cast<std::int32_t>(lineNumber);
        const store::LineScan scan = store::scanListingLine(data, size, pos);
        std::string_view line(data + pos, scan.end - pos);
        std::string_view name = line.substr(0, scan.firstStar - pos);
        bool folder = scan.folder;
        pos = scan.end + 1;
        if (scan.end < size && data[scan.end] == '\r' && pos < size && data[pos] == '\n')
            ++pos;
        if (!line.empty()
            && (static_cast<unsigned char>(line.front()) <= ' ' || static_cast<unsigned char>(line.back()) <= ' ')) {
            line = text::trimBlanks(line);
            name = line.substr(0, text::findByte(line, '*'));
            folder = store::isFolderLine(line);
        }
        if (folder)
            folderLine(line, lineNumber, record, lastLevel);
        else if (!line.empty())
            fileLine(line, name, record, results);
        if (lineNumber % kLinesPerCheck == 0) {
            countFound();
            if (stopAsked())
                return false;
        }
    }
    countFound();
    return true;
}

void ListingWalk::folderLine(std::string_view line, std::int64_t lineNumber, store::TFileInfo& record, int& lastLevel)
{
    store::FolderLineFields fields = store::splitFolderLine(line);
    std::string_view name = text::trimBlanks(fields.name);
    if (name.empty())
        return;
    int level = text::parseInt32(line.substr(0, line.find('\\'))).value_or(0);
    placeFolder(record.Path, level, lastLevel, name);
    if (lineNumber == 1 || record.Path.find(':') != std::string::npos)
        record.Path.clear();
    if (state_.matchedLevel >= level)
        state_.matchedLevel = -1;
    if (folderFitsConditions(record, state_))
        state_.matchedLevel = level;
    lastLevel = level;
}

void ListingWalk::fileLine(std::string_view line, std::string_view name, store::TFileInfo& record, DiskFinds& results)
{
    bool takeAll = state_.matchedLevel > 0;
    const SearchQuery& query = shared_.query;
    // Most lines fail the masks: reject them before splitting the rest of the line.
    if (!takeAll && query.used(kMaskCriterion) && !query.masks.fitsAny(name))
        return;
    store::FileLineFields fields = store::splitFileLine(line);
    record.Name = fields.name;
    record.Size = store::parseListingSize(fields.sizeText);
    record.Date = text::parseDateTimeOrNow(fields.dateText);
    record.IconIndex = -2;
    if (takeAll || fileFitsOtherConditions(record, state_)) {
        results.add(record);
        ++unreported_;
    }
}

} // namespace verolith::search::disk_walk
