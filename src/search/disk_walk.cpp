// Scope 0: every checked disk's listing, read once, line by line.

#include "search/search_run.h"

#include "search/masks.h"
#include "store/listing_format.h"
#include "store/listing_lookup.h"
#include "store/listing_reader.h"
#include "text/datetime.h"
#include "text/fields.h"
#include "text/numbers.h"

namespace verolith::search {

namespace {

bool stopAsked(const SearchCallbacks& c) { return c.stopConfirmed && c.stopConfirmed(); }

void reportFound(const SearchCallbacks& c, const SearchRun& run)
{
    if (c.foundCount)
        c.foundCount(run.results.size());
}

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

class ListingWalk {
public:
    ListingWalk(const SearchEnvironment& env, const SearchQuery& query, const SearchCallbacks& callbacks,
                SearchRun& run, const DiskDescriptions& descriptions)
        : query_(query), callbacks_(callbacks), run_(run),
          state_{query, env.typeNames, descriptions, -1}
    {
    }

    // False when the run was stopped.
    bool walk(const store::TCDInfo& disk, store::ListingReader& reader)
    {
        store::TFileInfo record;
        record.DiskId = disk.DiskId;
        state_.matchedLevel = -1;
        int lastLevel = 0;
        std::string line;
        std::int64_t offset = 0;
        std::int64_t lineNumber = 0;
        while (reader.next(line, offset)) {
            ++lineNumber;
            record.Number = static_cast<std::int32_t>(lineNumber);
            if (store::isFolderLine(line))
                folderLine(line, lineNumber, record, lastLevel);
            else if (!line.empty())
                fileLine(line, record);
            if (lineNumber % kLinesPerCheck == 0) {
                reportFound(callbacks_, run_);
                if (stopAsked(callbacks_))
                    return false;
            }
        }
        reportFound(callbacks_, run_);
        return true;
    }

private:
    void folderLine(std::string_view line, std::int64_t lineNumber, store::TFileInfo& record, int& lastLevel)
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
        if (FolderFitsConditions(record, state_))
            state_.matchedLevel = level;
        lastLevel = level;
    }

    void fileLine(std::string_view line, store::TFileInfo& record)
    {
        store::FileLineFields fields = store::splitFileLine(line);
        bool takeAll = state_.matchedLevel > 0;
        // Most lines fail the masks: reject them before reading the size and date.
        if (!takeAll && query_.used(kMaskCriterion) && !NameFitsAnyMask(fields.name, query_.masks))
            return;
        record.Name = fields.name;
        record.Size = store::parseListingSize(fields.sizeText);
        record.Date = text::parseDateTimeOrNow(fields.dateText);
        record.IconIndex = -2;
        if (takeAll || FileFitsConditions(record, state_))
            run_.results.push_back(record);
    }

    const SearchQuery& query_;
    const SearchCallbacks& callbacks_;
    SearchRun& run_;
    MatchState state_;
};

} // namespace

SearchRun searchDisks(const SearchEnvironment& env, const std::vector<const store::TCDInfo*>& checkedDisks,
                      const SearchQuery& query, SearchMode mode, const SearchCallbacks& callbacks)
{
    SearchRun run;
    DiskDescriptions descriptions(env.dataFolder);
    ListingWalk walk(env, query, callbacks, run, descriptions);
    const size_t total = checkedDisks.size();
    size_t done = 0;
    if (total > 0 && callbacks.itemsDone)
        callbacks.itemsDone(0, total);
    for (const store::TCDInfo* disk : checkedDisks) {
        run.foundDisks.add(disk->DiskId);
        if (stopAsked(callbacks)) {
            run.stopped = true;
            break;
        }
        auto listing = store::findListingFile(env.dataFolder, disk->DiskId);
        if (!listing)
            continue;
        store::ListingReader reader(*listing);
        if (!reader.isOpen())
            continue;
        descriptions.setDisk(disk);
        if (!walk.walk(*disk, reader)) {
            run.stopped = true;
            break;
        }
        if (callbacks.itemsDone)
            callbacks.itemsDone(++done, total);
    }
    finishRun(run, env.disks, mode);
    return run;
}

} // namespace verolith::search
