#include "search/listing_walk.h"

#include "index/name_candidates.h"
#include "index/name_index.h"
#include "search/masks.h"
#include "store/disk_id.h"
#include "store/disk_order.h"
#include "store/listing_format.h"
#include "store/listing_lookup.h"
#include "store/listing_pieces.h"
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
    DiskFinds& finds = shared_.finds[index];
    const Indexed indexed = walkIndexed(disk, finds);
    if (indexed == Indexed::Stopped)
        return false;
    if (indexed == Indexed::NotUsable) {
        // The listing under the name the scan gives it first: one open instead of a
        // look-up; then the look-up that ignores case.
        std::optional<store::ListingReader> reader;
        if (auto folder = store::diskFolderPath(shared_.env.dataFolder, disk.DiskId))
            reader.emplace(*folder / store::kListingFileName, &buffer_);
        if (!reader || !reader->isOpen()) {
            auto listing = store::findListingFile(shared_.env.dataFolder, disk.DiskId);
            if (!listing)
                return true;
            reader.emplace(*listing, &buffer_);
            if (!reader->isOpen())
                return true;
        }
        if (reader->failed()) {
            // Unreadable, or changed each time it was read: nothing from it is trusted.
            shared_.noteUnread(disk.DiskId);
            return true;
        }
        if (shared_.query.used(kDescriptionCriterion))
            descriptions_.setDisk(&disk);
        finds.disk = &disk;
        if (!walk(disk, *reader, finds))
            return false;
    }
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
    // Each line found in one pass over the mapped file.
    const char* data = reader.bytes().data();
    const size_t size = reader.bytes().size();
    for (size_t pos = 0; pos < size;) {
        ++lineNumber;
        record.Number = static_cast<std::int32_t>(lineNumber);
        const store::ListingLine l = store::readListingLine(data, size, pos);
        pos = l.next;
        if (l.folder)
            folderLine(l.text, lineNumber, record, lastLevel);
        else if (!l.text.empty())
            fileLine(l.text, l.name, record, results);
        if (lineNumber % kLinesPerCheck == 0) {
            countFound();
            if (stopAsked())
                return false;
        }
    }
    countFound();
    return true;
}

ListingWalk::Indexed ListingWalk::walkIndexed(const store::TCDInfo& disk, DiskFinds& results)
{
    const SearchQuery& query = shared_.query;
    // The index holds names: it can answer for the masks, never for the descriptions.
    if (!shared_.env.names || !query.used(kMaskCriterion) || query.used(kDescriptionCriterion))
        return Indexed::NotUsable;
    const auto listing = index::listingOf(shared_.env.dataFolder, disk.DiskId);
    const index::NameIndex& nameIndex = *shared_.env.names;
    if (!listing || !nameIndex.readFilters(disk.DiskId, listing->identity, sectionRead_))
        return Indexed::NotUsable;
    const index::IndexSection& section = sectionRead_.section;
    index::NameQuery names;
    for (const std::string& mask : query.masks.masks()) {
        names.requiredTexts.push_back(requiredText(mask));
        if (names.requiredTexts.back().empty()) {
            names.requiredTexts.clear();
            break;
        }
    }
    names.fits = [&query](std::string_view folded) { return query.masks.fitsAny(folded); };
    const auto fitting = index::fittingNames(nameIndex, sectionRead_, names);
    // Lines read one by one cost more than reading a large listing whole once they
    // are more than one in eight.
    constexpr std::uint32_t kLargeListing = 4096;
    const std::uint32_t lineCount = section.header->lineCount;
    if (!fitting || (lineCount >= kLargeListing && fitting->size() > lineCount / 8))
        return Indexed::NotUsable;
    results.disk = &disk;
    // Neither a file nor a folder can fit: the disk gives nothing (the disk root never
    // fits while masks are in use). The folder filter answers first, then the folder
    // lines themselves.
    if (fitting->empty() && !index::foldersMayHold(section, names.requiredTexts)) {
        ++shared_.disksFromIndex;
        return Indexed::Walked;
    }
    if (!nameIndex.readLines(sectionRead_)) {
        results = DiskFinds{};
        return Indexed::NotUsable;
    }
    // Asked again of the folder lines themselves, now in.
    const bool foldersMayHold = index::foldersMayHold(section, names.requiredTexts);
    if (fitting->empty() && !foldersMayHold) {
        ++shared_.disksFromIndex;
        return Indexed::Walked;
    }
    const auto candidates = index::linesOfNames(section, *fitting);
    if (!candidates) {
        results = DiskFinds{};
        return Indexed::NotUsable;
    }
    // Folders fit the masks only through their paths: when no folder line holds the
    // masks' texts, none fits, unless the type criterion (which also asks about the
    // folders whose path is empty) has its say.
    const bool foldersMayFit = query.used(kTypeCriterion) || foldersMayHold;
    // Opened when a line must be read, and then only the pieces holding the lines
    // read come in; it must still be the file the section was made from.
    std::optional<store::ListingPieces> pieces;
    auto open = [&]() -> store::ListingPieces* {
        if (!pieces)
            pieces.emplace(listing->path, &buffer_);
        return pieces->isOpen() && pieces->identity() == listing->identity ? &*pieces : nullptr;
    };
    Indexed result = walkSection(disk, open, section, *candidates, foldersMayFit, results);
    // Lines read from a file changed meanwhile may not be those the index placed.
    if (result == Indexed::Walked && pieces && !pieces->unchanged())
        result = Indexed::NotUsable;
    if (result == Indexed::NotUsable) {
        // The walk of the listing starts over and counts its own finds: those counted
        // already are taken back, those not yet counted dropped.
        shared_.found -= results.finds.size() - unreported_;
        results = DiskFinds{};
        unreported_ = 0;
    }
    if (result == Indexed::Walked)
        ++shared_.disksFromIndex;
    return result;
}

ListingWalk::Indexed ListingWalk::walkSection(const store::TCDInfo& disk, const OpenListing& open,
                                              const index::IndexSection& section,
                                              const std::vector<std::uint32_t>& candidates, bool foldersMayFit,
                                              DiskFinds& results)
{
    store::TFileInfo record;
    record.DiskId = disk.DiskId;
    state_.matchedLevel = -1;
    int lastLevel = 0;
    store::ListingPieces* pieces = nullptr;
    store::ListingLine l;
    // The line at pos, read from the listing; false when it cannot be.
    auto lineAt = [&](size_t pos, size_t readAhead) {
        if (!pieces)
            pieces = open();
        return pieces && pieces->lineAt(pos, l, readAhead);
    };
    // A file line read where the index places it; a line that is not one means the
    // index is not this listing's after all.
    auto fileAt = [&](size_t& pos, std::uint32_t line, size_t readAhead) {
        if (!lineAt(pos, readAhead) || l.folder)
            return false;
        record.Number = static_cast<std::int32_t>(line);
        if (!l.text.empty())
            fileLine(l.text, l.name, record, results);
        pos = l.next;
        return true;
    };
    // Nearby candidates come in one read; a read costs about what copying this much does.
    constexpr std::uint32_t kJoinGap = 4 * 1024;
    constexpr std::uint32_t kMostRead = 64 * 1024;
    constexpr auto kPiece = static_cast<std::uint32_t>(store::ListingPieces::kPieceBytes);
    const std::vector<index::CandidateRead> reads =
        index::candidateReads(section, candidates, kJoinGap, kMostRead, kPiece);
    const auto& entries = section.entries;
    size_t next = 0; // the next candidate
    std::uint32_t checked = 0;
    for (size_t e = 0; e + 1 < entries.size(); ++e) {
        const index::FolderEntry& entry = entries[e];
        if (entry.line > 0) {
            record.Number = static_cast<std::int32_t>(entry.line);
            folderLine(section.folderLine(e), entry.line, record, lastLevel, foldersMayFit);
        }
        const std::uint32_t end = entries[e + 1].line; // the folder's file lines end before it
        size_t pos = entry.filesOffset;
        std::uint32_t line = entry.line + 1;
        if (state_.matchedLevel > 0) {
            // Below a folder that fits, every line is taken: read them all.
            for (; line < end; ++line)
                if (!fileAt(pos, line, kPiece))
                    return Indexed::NotUsable;
            while (next < candidates.size() && candidates[next] < end)
                ++next;
        } else {
            for (; next < candidates.size() && candidates[next] < end; ++next) {
                if (reads[next].start != index::kUnknownStart) {
                    pos = reads[next].start;
                    line = candidates[next];
                }
                // Past a line too long for the index, the lines up to the candidate are
                // measured in the listing.
                for (; line < candidates[next]; ++line) {
                    const std::uint8_t length = section.lengths[line - 1];
                    if (length != index::kLongLine)
                        pos += length;
                    else if (lineAt(pos, kPiece))
                        pos = l.next;
                    else
                        return Indexed::NotUsable;
                }
                if (!fileAt(pos, line, reads[next].size))
                    return Indexed::NotUsable;
                ++line;
            }
        }
        if (end - checked >= kLinesPerCheck) {
            checked = end;
            countFound();
            if (stopAsked())
                return Indexed::Stopped;
        }
    }
    countFound();
    return Indexed::Walked;
}

void ListingWalk::folderLine(std::string_view line, std::int64_t lineNumber, store::TFileInfo& record, int& lastLevel,
                             bool mayFit)
{
    store::FolderLineFields fields = store::splitFolderLine(line);
    std::string_view name = text::trimBlanks(fields.name);
    if (name.empty())
        return;
    // The search reads a level as a plain number: the listing's reading agrees on every
    // level it accepts.
    int level = fields.level != store::kUnparsableLevel ? fields.level
                                                        : text::parseInt32(line.substr(0, line.find('\\'))).value_or(0);
    placeFolder(record.Path, level, lastLevel, name);
    if (lineNumber == 1 || record.Path.find(':') != std::string::npos)
        record.Path.clear();
    if (state_.matchedLevel >= level)
        state_.matchedLevel = -1;
    if (mayFit && folderFitsConditions(record, state_))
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
