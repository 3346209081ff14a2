/*
 * Orders disks, groups and list-view rows by the display text of their names, compared
 * case-insensitively under an English-locale collation. Each sort converts every name once and
 * then stable-sorts, so equal keys keep their input order. The disk list and the list view share
 * one template that compares Kind first and the name second. They differ only in the direction
 * each flag value gives.
 */
#include "store/disk_order.h"

#include "store/disk_list.h"
#include "text/catalogue_name.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace verolith::store {

QCollator nameCollator()
{
    // A new collator is built on each call, so code that sorts many names builds one and reuses
    // it.
    QCollator collator{QLocale(QLocale::English)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

namespace {

// Sorts records by Kind and display name, converting every name once.
template <typename Ptr, typename Less>
void sortByKindAndName(std::vector<Ptr>& records, Less less)
{
    struct Keyed {
        Ptr record;
        QString name;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(records.size());
    for (auto& r : records) {
        QString name = text::displayText(r->Name);
        keyed.push_back({std::move(r), std::move(name)});
    }
    QCollator collator = nameCollator();
    std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
        // less receives both kinds and the collator's sign for the names, so each caller chooses
        // both directions.
        return less(a.record->Kind, b.record->Kind, collator.compare(a.name, b.name));
    });
    for (size_t i = 0; i < records.size(); ++i)
        records[i] = std::move(keyed[i].record);
}

} // namespace

int compareDiskNames(std::string_view a, std::string_view b)
{
    return nameCollator().compare(text::displayText(a), text::displayText(b));
}

void sortGroups(std::vector<DiskGroup>& groups)
{
    std::vector<QString> names;
    names.reserve(groups.size());
    for (const auto& g : groups)
        names.push_back(text::displayText(g.name));
    std::vector<size_t> order(groups.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    QCollator collator = nameCollator();
    // Sorting indices leaves the groups untouched until the order is known, and equal names keep
    // their input order.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return collator.compare(names[a], names[b]) < 0; });
    std::vector<DiskGroup> sorted;
    sorted.reserve(groups.size());
    for (size_t i : order)
        sorted.push_back(std::move(groups[i]));
    groups = std::move(sorted);
}

void sortDiskList(std::vector<std::unique_ptr<TCDInfo>>& disks, bool sortFlag)
{
    // With the flag clear, kinds 1 and 0 put kind 0 first, and within one kind "b" and "A" put "A"
    // first. With the flag set, both orders reverse.
    sortByKindAndName(disks, [sortFlag](std::int32_t kindA, std::int32_t kindB, int byName) {
        if (kindA != kindB)
            return sortFlag ? kindA > kindB : kindA < kindB;
        return sortFlag ? byName > 0 : byName < 0;
    });
}

void sortListViewRows(std::vector<const TCDInfo*>& rows, bool sortFlag)
{
    sortByKindAndName(rows, [sortFlag](std::int32_t kindA, std::int32_t kindB, int byName) {
        if (kindA != kindB)
            return sortFlag ? kindA > kindB : kindA < kindB;
        // Unlike the disk list, names run opposite to kinds here: with the flag set, kinds descend
        // but names ascend.
        return sortFlag ? byName < 0 : byName > 0;
    });
}

std::vector<const TCDInfo*> listViewRows(const DiskList& list, std::int32_t groupNumber)
{
    std::vector<const TCDInfo*> rows;
    for (const auto& disk : list.disks)
        if (isGroupMember(*disk, groupNumber))
            rows.push_back(disk.get());
    sortListViewRows(rows, list.sortFlag);
    return rows;
}

} // namespace verolith::store
