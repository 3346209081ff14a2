/*
 * Builds small catalogues on disk for the search tests. SearchCatalogue owns a temporary folder, a
 * disk list and a type-name lookup: addDisk makes each disk's "CD<id>" folder with its listing,
 * describe adds entries to the disk's "descr.fld" and saves its index, and run searches every disk
 * in the order they were added. Listing appends folder, archive and file lines through the store's
 * own line writers, dated 2004-01-01 unless told otherwise. names flattens a run into
 * "disk:path\name" strings so whole result lists compare in one check.
 */
#pragma once
// Small catalogues for the search tests, written with the store's own writers.

#include <gtest/gtest.h>

#include "search/disk_search.h"
#include "store/disk_list.h"
#include "store/indexed_container.h"
#include "store/listing_format.h"
#include "support/temp_dir.h"
#include "text/codepage.h"
#include "text/datetime.h"

#include <QString>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace verolith::testsupport {

// Goes through QString to cp1251 bytes, so Cyrillic literals in the tests come out in the same
// encoding the store writes.
inline std::string cp1251(const char* utf8) { return text::toCp1251(QString::fromUtf8(utf8)); }

// The encoded date is dereferenced unchecked, so callers must pass a valid date; seconds and
// milliseconds are always zero.
inline double day(int y, int m, int d, int h = 0, int n = 0) { return *text::encodeDateTime({y, m, d, h, n, 0, 0}); }

class SearchCatalogue {
public:
    store::TCDInfo& addDisk(const std::string& id, const std::string& name, const std::string& listing)
    {
        auto disk = std::make_unique<store::TCDInfo>();
        disk->DiskId = id;
        disk->Name = name;
        std::filesystem::create_directories(folder(id));
        // An empty listing leaves the disk's folder without a Files.Lst, for tests of disks whose
        // listing is absent.
        if (!listing.empty())
            writeBytes(folder(id) / "Files.Lst", listing);
        list.disks.push_back(std::move(disk));
        // The reference stays valid as more disks are added, because the record is owned through
        // its unique_ptr and not stored in the vector itself.
        return *list.disks.back();
    }

    // An entry of the disk's "descr.fld" under "<number>_<suffix>".
    void describe(store::TCDInfo& disk, int number, const std::string& suffix, const std::string& text)
    {
        auto container = folder(disk.DiskId) / "descr.fld";
        // The index is saved after every entry, so the container and its index file on disk never
        // disagree between calls.
        EXPECT_TRUE(store::addEntry(disk.DescrIndex, container, std::to_string(number) + "_" + suffix, text));
        store::saveIndex(disk.DescrIndex, store::indexPathOf(container));
    }

    std::vector<const store::TCDInfo*> allDisks() const
    {
        std::vector<const store::TCDInfo*> out;
        for (const auto& d : list.disks)
            out.push_back(d.get());
        return out;
    }

    search::SearchRun run(const search::CriteriaInput& input, search::SearchMode mode = search::SearchMode::Search,
                          const search::SearchCallbacks& callbacks = {})
    {
        search::SearchEnvironment env{dir.path(), list, typeNames};
        return search::searchDisks(env, allDisks(), search::convertCondition(input), mode, callbacks);
    }

    // For example, id "A" gives dir/"CDA", the folder addDisk creates and describe writes into.
    std::filesystem::path folder(const std::string& id) const { return dir / ("CD" + id); }

    TempDir dir;
    store::DiskList list;
    search::TypeNameLookup typeNames;
};

// A listing built line by line.
struct Listing {
    std::string bytes;
    Listing& folder(int level, const std::string& name, std::int64_t size = 0)
    {
        store::appendFolderLine(bytes, level, name, day(2004, 1, 1), size);
        return *this;
    }
    Listing& archive(int level, const std::string& name)
    {
        store::appendArchiveFolderLine(bytes, level, name, day(2004, 1, 1), 0);
        return *this;
    }
    Listing& file(const std::string& name, std::int64_t size = 100, double date = day(2004, 1, 1))
    {
        store::appendFileLine(bytes, name, size, date);
        return *this;
    }
    Listing& raw(const std::string& line)
    {
        // Appends the line exactly as given, with CRLF added, for lines the store's writers would
        // not produce.
        bytes += line + "\r\n";
        return *this;
    }
};

// Every result as "disk:path\name", in result order.
inline std::vector<std::string> names(const search::SearchRun& run)
{
    std::vector<std::string> out;
    for (const auto& f : run.results)
        out.push_back(f.DiskId + ":" + f.Path + "\\" + f.Name);
    return out;
}

} // namespace verolith::testsupport
