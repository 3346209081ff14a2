/*
 * Searches the checked nodes of the catalogue tree. Catalogue folders and copied archives are
 * searched through their link lists, and other nodes through the files of the disk folder they
 * stand for. searchCatalogue walks the positions in tree order and hands each one to a
 * CatalogueWalk, which parses, tests and collects matching files into the shared SearchRun and
 * keeps the archive mark in step with the tree's nesting.
 */
#include "search/catalogue_walk.h"

#include "search/position_walk.h"
#include "store/listing_format.h"
#include "text/datetime.h"
#include "text/fields.h"
#include "text/numbers.h"

#include <algorithm>

namespace verolith::search {

store::TFileInfo parseLinkLine(std::string_view line)
{
    std::vector<std::string_view> f = text::splitFields(line);
    auto field = [&](size_t k) { return k < f.size() ? f[k] : std::string_view(); };
    store::TFileInfo info;
    info.DiskId = field(0);
    info.Name = field(1);
    std::string path(field(2));
    if (!path.empty() && path.back() == '\\')
        path.pop_back();
    if (path.empty() || path.front() != '\\')
        path.insert(path.begin(), '\\');
    info.Path = std::move(path);
    info.Size = store::parseListingSize(field(3));
    info.Date = text::parseDateTimeOrNow(field(4));
    info.Number = text::parseInt32(field(5)).value_or(-1);
    info.IconIndex = -2;
    return info;
}

namespace {

class CatalogueWalk {
public:
    CatalogueWalk(const SearchEnvironment& env, const SearchQuery& query, const SearchCallbacks& callbacks,
                  SearchRun& run)
        : env_(env), query_(query), callbacks_(callbacks), run_(run),
          descriptions_(env.dataFolder), state_{query, env.typeNames, descriptions_, -1}
    {}

    void links(const std::vector<std::string>& lines)
    {
        for (const auto& line : lines) {
            store::TFileInfo info = parseLinkLine(line);
            // Each link can point to a different disk, so the descriptions are switched and the
            // folder match cleared for every line.
            if (query_.used(kDescriptionCriterion)) {
                state_.matchedLevel = -1;
                descriptions_.setDisk(store::findDiskById(env_.disks, info.DiskId));
            }
            if (!fileFitsConditions(info, state_))
                continue;
            // The marker goes right after the copied archive's path text, or at the end when the
            // path is shorter.
            if (archiveMark_)
                info.Path.insert(std::min(archivePathLength_, info.Path.size()), 1, store::kArchiveMarker);
            add(std::move(info));
        }
        // Reports the final count once per list, since add() reports only at multiples of
        // kResultsPerCount.
        if (callbacks_.foundCount)
            callbacks_.foundCount(run_.results.size());
    }

    void folder(std::vector<store::TFileInfo> files)
    {
        // All these files come from one disk folder, so the disk is taken from the first; an empty
        // folder changes nothing.
        if (query_.used(kDescriptionCriterion) && !files.empty()) {
            state_.matchedLevel = -1;
            descriptions_.setDisk(store::findDiskById(env_.disks, files.front().DiskId));
        }
        for (auto& info : files)
            if (fileFitsConditions(info, state_))
                add(std::move(info));
    }

    // The mark of the files inside a copied archive ("P" node) and below it.
    void trackArchive(const CatalogueNodeData& node)
    {
        // The mark clears on the first node shallower than the last P node; a node at the same
        // level keeps it.
        if (node.level < archiveLevel_)
            archiveMark_ = false;
        if (node.kind == 'P') {
            archiveMark_ = true;
            archiveLevel_ = node.level;
            archivePathLength_ = node.pathText.size();
        }
    }

private:
    void add(store::TFileInfo info)
    {
        run_.foundDisks.add(info.DiskId);
        run_.results.push_back(std::move(info));
        if (run_.results.size() % kResultsPerCount == 0 && callbacks_.foundCount)
            callbacks_.foundCount(run_.results.size());
    }

    const SearchEnvironment& env_;
    const SearchQuery& query_;
    const SearchCallbacks& callbacks_;
    SearchRun& run_;
    DiskDescriptions descriptions_;
    // Holds a reference to descriptions_, which must stay declared above it so that it is built
    // first.
    MatchState state_;
    bool archiveMark_ = false;
    int archiveLevel_ = -1;
    size_t archivePathLength_ = 0;
};

} // namespace

SearchRun searchCatalogue(const SearchEnvironment& env, const CatalogueTreeSource& tree,
                          const std::vector<bool>& checked, const SearchQuery& query, SearchMode mode,
                          const SearchCallbacks& callbacks)
{
    SearchRun run;
    CatalogueWalk walk(env, query, callbacks, run);
    walkCheckedPositions(
        run, tree.nodeCount(), checked, callbacks, [] {},
        [&](size_t k, bool isChecked) {
            const CatalogueNodeData node = tree.node(k);
            // Runs before the checked test, so an unchecked archive node still sets the mark for
            // the checked nodes below it.
            walk.trackArchive(node);
            if (!isChecked)
                return;
            if (node.kind == 'F' || node.kind == 'P') {
                if (auto lines = tree.linkLines(k))
                    walk.links(*lines);
            } else {
                walk.folder(tree.folderFiles(k));
            }
        });
    finishRun(run, env.disks, mode);
    return run;
}

} // namespace verolith::search
