#pragma once
// One disk's results of a disk search, kept compact until they are handed over (a run
// may find millions of files): the names in one buffer, each folder path once in
// another (no allocation per result).

#include "store/catalogue_records.h"
#include "store/disk_list.h"

#include <QCollator>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace verolith::search::disk_walk {

struct DiskFinds {
    struct Find {
        // Names run to a few kilobytes at most (escapes of a 64 KiB archive member
        // name); add() cuts the rare monster of a damaged listing to the field.
        std::uint64_t nameStart : 40;
        std::uint64_t nameSize : 24;
        std::uint32_t path;
        std::int32_t number;
        std::int64_t size;
        double date;
    };

    std::string_view nameOf(const Find& f) const { return std::string_view(names).substr(f.nameStart, f.nameSize); }
    std::string_view pathOf(const Find& f) const { return pathAt(f.path); }

    void add(const store::TFileInfo& record)
    {
        constexpr size_t kLongestName = (size_t{1} << 24) - 1;
        if (pathEnds.empty() || pathAt(pathEnds.size() - 1) != record.Path) {
            pathText += record.Path;
            pathEnds.push_back(pathText.size());
        }
        const std::string_view name = std::string_view(record.Name).substr(0, kLongestName);
        constexpr size_t kLastStart = (size_t{1} << 40) - 1; // a terabyte of names: never reached
        finds.push_back({names.size() & kLastStart, name.size() & kLongestName,
                         static_cast<std::uint32_t>(pathEnds.size() - 1), record.Number, record.Size, record.Date});
        names += name;
    }

    const store::TCDInfo* disk = nullptr;
    std::string names;
    std::string pathText;              // the folder paths one after the other
    std::vector<std::size_t> pathEnds; // where each ends in pathText
    std::vector<Find> finds;
    std::vector<std::size_t> order; // positions of the finds in result order

private:
    std::string_view pathAt(std::size_t k) const
    {
        const std::size_t start = k == 0 ? 0 : pathEnds[k - 1];
        return std::string_view(pathText).substr(start, pathEnds[k] - start);
    }
};

// The finds of one rank (usually one disk) in result order, as positions over all of
// them, one disk after the other.
std::vector<std::size_t> orderFinds(const std::vector<const DiskFinds*>& sameRank, const QCollator& collator);

} // namespace verolith::search::disk_walk
