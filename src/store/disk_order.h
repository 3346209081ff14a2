#pragma once
// The two orders of the disk list. Names compare by their display text, ignoring
// case, through the one name collation of the whole program.

#include <QCollator>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace verolith::store {

struct TCDInfo;
struct DiskGroup;
struct DiskList;

// The one order of names everywhere (disk list, folder tree, file lists, search
// results): Latin before Cyrillic, each alphabetical and ignoring case, "ё" beside
// "е", as catalogues have always sorted on Windows. A Russian collation would put
// Cyrillic first.
QCollator nameCollator();

// <0, 0, >0 for two stored names.
int compareDiskNames(std::string_view a, std::string_view b);

// Groups alphabetically by name, as the group box shows them. Stable.
void sortGroups(std::vector<DiskGroup>& groups);

// Disk-list order, used for "CD.lst" and every walk over the disks: Kind, then Name;
// both ascending with the flag clear, both descending with it set. Stable.
void sortDiskList(std::vector<std::unique_ptr<TCDInfo>>& disks, bool sortFlag);

// List-view order: flag set -> folders before discs, names ascending; flag clear ->
// the exact reverse. Stable.
void sortListViewRows(std::vector<const TCDInfo*>& rows, bool sortFlag);

// The rows of the disk list view for a group: its members, in list-view order.
std::vector<const TCDInfo*> listViewRows(const DiskList& list, std::int32_t groupNumber);

} // namespace verolith::store
