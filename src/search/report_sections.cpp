/*
 * Splits a list of found files into report sections in one pass. A disk section starts on each
 * change of disk id, and a folder section on each change of path. SectionBuilder links every new
 * folder from its parent's most recent section within the current disk, starting the missing
 * parents first.
 */
#include "search/report_sections.h"

#include "store/listing_format.h"

#include <optional>

namespace verolith::search {

std::string parentPath(std::string_view path)
{
    size_t last = path.rfind('\\');
    return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last));
}

namespace {

class SectionBuilder {
public:
    SectionBuilder(std::vector<ReportSection>& sections) : sections_(sections) {}

    size_t startDisk(const std::string& diskId, const store::DiskList& disks)
    {
        const store::TCDInfo* disk = store::findDiskById(disks, diskId);
        sections_.push_back({true, diskId, disk ? disk->Name : std::string(), {}, {}, 0});
        disk_ = sections_.size() - 1;
        return disk_;
    }

    // Links the path from its parent's newest section (made first when missing) and
    // starts a section for it.
    size_t startFolder(const std::string& path)
    {
        std::string parent = parentPath(path);
        // For "A\B\C" with no "A\B" section yet, the call recurses to start "A\B" (and "A" if
        // needed) before "A\B\C" is linked from it.
        size_t parentIndex = parent.empty() ? disk_ : newestFolder(parent).value_or(npos);
        if (parentIndex == npos)
            parentIndex = startFolder(parent);
        sections_[parentIndex].links.push_back(path);
        sections_.push_back({false, sections_[disk_].diskId, path, {}, {}, 0});
        return sections_.size() - 1;
    }

private:
    static constexpr size_t npos = static_cast<size_t>(-1);

    std::optional<size_t> newestFolder(const std::string& path) const
    {
        // Only this disk's sections are searched, newest first, so a repeated path is linked from
        // its latest section and never from another disk's.
        for (size_t i = sections_.size(); i-- > disk_ + 1;)
            if (sections_[i].text == path)
                return i;
        return std::nullopt;
    }

    std::vector<ReportSection>& sections_;
    size_t disk_ = 0;
};

} // namespace

std::vector<ReportSection> buildReportSections(std::vector<store::TFileInfo>& list, const store::DiskList& disks)
{
    std::vector<ReportSection> sections;
    SectionBuilder builder(sections);
    std::optional<std::string> currentDisk;
    std::string previousPath;
    size_t target = 0;
    size_t diskSection = 0;
    for (auto& record : list) {
        // The marker is erased from the record in the list itself, so the rows stored below show
        // the path without it.
        if (size_t bar = record.Path.find(store::kArchiveMarker); bar != std::string::npos)
            record.Path.erase(bar, 1);
        if (!currentDisk || record.DiskId != *currentDisk) {
            currentDisk = record.DiskId;
            // Starting target at the disk section sends root files that come before any folder to
            // the disk.
            diskSection = target = builder.startDisk(record.DiskId, disks);
            previousPath.clear();
        }
        if (record.Path != previousPath) {
            // Root files belong to the disk section; they never make a folder of their own.
            target = record.Path.empty() ? diskSection : builder.startFolder(record.Path);
            previousPath = record.Path;
        }
        // Rows point into list, so the list must outlive the sections and must not be resized
        // while they are in use.
        sections[target].rows.push_back(&record);
        sections[target].total += record.Size;
    }
    return sections;
}

} // namespace verolith::search
