#pragma once
// One walker of a disk search: takes the next disk of the shared run, reads its
// listing line by line and keeps the lines that meet the query in the disk's finds.

#include "index/name_index.h"
#include "search/descriptions.h"
#include "search/search_criteria.h"
#include "search/shared_run.h"

#include <QCollator>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace verolith::store {
class ListingPieces;
class ListingReader;
} // namespace verolith::store

namespace verolith::search::disk_walk {

class ListingWalk {
public:
    // Only the caller's walker gets the callbacks.
    ListingWalk(SharedRun& shared, TypeNameLookup& typeNames, const SearchCallbacks* callbacks);

    enum class Take { Walked, NoneLeft, Stopped };

    // Walks the next disk in the walk order.
    Take takeOne();
    // Takes disks until none is left or the run was stopped.
    void takeDisks();

private:
    // False when the run was stopped. A disk without a listing is passed over.
    [[nodiscard]] bool walkDisk(std::size_t index);
    bool stopAsked();
    void countFound();
    [[nodiscard]] bool walk(const store::TCDInfo& disk, store::ListingReader& reader, DiskFinds& results);

    enum class Indexed { Walked, Stopped, NotUsable };
    // The disk through its section of the name index, when the query allows and the
    // section is that of this very listing. NotUsable leaves the results empty.
    Indexed walkIndexed(const store::TCDInfo& disk, DiskFinds& results);
    // The listing, opened when first asked for; null when it cannot be read or is not
    // the file the section was made from.
    using OpenListing = std::function<store::ListingPieces*()>;
    // Without foldersMayFit (no folder line holds what the query needs) folders are
    // only placed, never tested.
    Indexed walkSection(const store::TCDInfo& disk, const OpenListing& open, const index::IndexSection& section,
                        const std::vector<std::uint32_t>& candidates, bool foldersMayFit, DiskFinds& results);
    void folderLine(std::string_view line, std::int64_t lineNumber, store::TFileInfo& record, int& lastLevel,
                    bool mayFit = true);
    void fileLine(std::string_view line, std::string_view name, store::TFileInfo& record, DiskFinds& results);

    SharedRun& shared_;
    const SearchCallbacks* callbacks_;
    DiskDescriptions descriptions_;
    MatchState state_;
    std::optional<QCollator> collator_;
    std::size_t unreported_ = 0;
    std::string buffer_; // listings are read here, one after the other
    index::SectionRead sectionRead_;
};

} // namespace verolith::search::disk_walk
