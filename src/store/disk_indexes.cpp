#include "store/disk_indexes.h"

#include "store/indexed_container.h"

namespace verolith::store {
namespace fs = std::filesystem;

void rebuildDiskIndexes(const fs::path& diskFolder, TSortArray& ico, TSortArray& descr)
{
    ico = buildIndex(diskFolder / "ico.fld");
    saveIndex(ico, diskFolder / "ico.idx");
    descr = buildIndex(diskFolder / "descr.fld");
    saveIndex(descr, diskFolder / "descr.idx");
}

void loadDiskIndexes(const fs::path& diskFolder, TSortArray& ico, TSortArray& descr)
{
    std::error_code ec;
    if (!fs::exists(diskFolder / "ico.idx", ec) || !fs::exists(diskFolder / "descr.idx", ec)) {
        // The rebuilt indexes are used as they are: when the folder cannot be written
        // (a catalogue on read-only media) reading the files back would lose them.
        rebuildDiskIndexes(diskFolder, ico, descr);
        return;
    }
    ico = loadIndexFile(diskFolder / "ico.idx").value_or(TSortArray{});
    descr = loadIndexFile(diskFolder / "descr.idx").value_or(TSortArray{});
}

} // namespace verolith::store
