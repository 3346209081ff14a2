#pragma once
// Result records and a disk list of two disks, a scanned folder "alpha" (F1) and a
// disc "beta" (C1), for the tests of the results page's models.

#include "store/catalogue_records.h"
#include "store/disk_list.h"

#include <cstdint>
#include <memory>
#include <tuple>

namespace verolith::testsupport {

inline store::TFileInfo foundRecord(const char* disk, const char* path, const char* name, std::int64_t size = 0)
{
    store::TFileInfo f;
    f.DiskId = disk;
    f.Path = path;
    f.Name = name;
    f.Size = size;
    return f;
}

inline store::DiskList twoFoundDisks()
{
    store::DiskList list;
    for (auto [id, name, kind] :
         {std::tuple{"F1", "alpha", store::kFolderKind}, std::tuple{"C1", "beta", store::kDiscKind}}) {
        auto disk = std::make_unique<store::TCDInfo>();
        disk->DiskId = id;
        disk->Name = name;
        disk->Kind = kind;
        list.disks.push_back(std::move(disk));
    }
    return list;
}

} // namespace verolith::testsupport
