// Arbitrary bytes as a container and as its index: walks, lookups, index rebuilds and
// deletions must neither crash nor break the container's invariants.

#include "store/container_entry.h"
#include "store/disk_indexes.h"
#include "store/indexed_container.h"
#include "store/plain_container.h"
#include "store/slot_container.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace verolith::store;
namespace fs = std::filesystem;

namespace {

// One folder per run, removed when the fuzzer exits.
struct WorkFolder {
    // The folder is placed under /dev/shm when it exists, and in the system temp folder otherwise.
    // mkdtemp fills in the XXXXXX in place, and any failure aborts.
    fs::path path;
    WorkFolder()
    {
        std::string pattern = (fs::exists("/dev/shm") ? std::string("/dev/shm") : fs::temp_directory_path().string())
                              + "/verolith-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            std::abort();
        path = pattern;
    }
    // The error_code overload keeps removal failures at exit from throwing.
    ~WorkFolder()
    {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// As a function-local static, the folder is made on the first run and removed at exit, so every
// run reuses one folder.
const fs::path& workFolder()
{
    static const WorkFolder folder;
    return folder.path;
}

void put(const fs::path& path, std::string_view bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// A missing or unreadable file counts as size 0.
std::uintmax_t sizeOf(const fs::path& path)
{
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

void failed(int line)
{
    std::fprintf(stderr, "invariant broken at line %d\n", line);
    std::abort();
}
// The condition is checked where the macro is used, so the printed line is the caller's.
#define check(condition) ((condition) ? void() : failed(__LINE__))

// At most 8 names are taken, starting at offset from. Every header walked must fit within the
// file's size.
std::vector<std::string> walkedNames(const fs::path& path, std::int64_t from)
{
    ContainerFile file(path);
    EntryWalker walker(file, from);
    std::vector<std::string> names;
    EntryHeader h;
    while (names.size() < 8 && walker.next(h)) {
        check(h.fits(file.size()));
        names.push_back(h.name);
    }
    return names;
}

// The container becomes descr.fld and the index becomes descr.idx. The first half of the index
// becomes ico.idx, and ico.fld is removed.
void indexed(const fs::path& folder, std::string_view container, std::string_view index)
{
    const fs::path fld = folder / "descr.fld";
    put(fld, container);
    put(folder / "descr.idx", index);
    put(folder / "ico.idx", index.substr(0, index.size() / 2));
    fs::remove(folder / "ico.fld");

    TSortArray ico, descr;
    loadDiskIndexes(folder, ico, descr);
    // A 20-byte index gives 2 index pairs; the 4 trailing bytes are not counted.
    check(descr.size() == index.size() / 8);

    std::vector<std::string> names = walkedNames(fld, 0);
    // For up to 8 index keys, names of the form "<key>_*" are added to the walked names, so
    // lookups also try names built from the index.
    for (std::size_t i = 0; i < descr.size() && i < 8; ++i)
        names.push_back(std::to_string(descr[i].key) + "_*");
    std::string data;
    for (const std::string& name : names) {
        auto found = findEntry(descr, fld, name);
        listEntryNames(descr, fld, name);
        // When a read succeeds, findEntry must also find the entry, and the data read must match
        // its recorded size.
        if (readEntry(descr, fld, name, data))
            check(found && static_cast<std::int64_t>(data.size()) == found->info.Size);
    }
    if (!names.empty()) {
        auto before = sizeOf(fld);
        // deleteEntry sorts the index before it searches; so does the expectation.
        TSortArray sorted = descr;
        std::sort(sorted.begin(), sorted.end(), [](const TSortPair& a, const TSortPair& b) {
            return a.key != b.key ? a.key < b.key : a.value < b.value;
        });
        auto found = findEntry(sorted, fld, names.front());
        if (deleteEntry(descr, fld, names.front()))
            check(found && sizeOf(fld) == before - (found->info.Name.size() + 5 + found->info.Size));
        else
            check(sizeOf(fld) == before);
    }

    // After the rebuild, pairs must be strictly ascending by (key, value). Each value must point
    // to a header that fits and whose name gives that key.
    rebuildDiskIndexes(folder, ico, descr);
    ContainerFile file(fld);
    for (std::size_t i = 0; i < descr.size(); ++i) {
        check(i == 0 || descr[i - 1].key < descr[i].key
              || (descr[i - 1].key == descr[i].key && descr[i - 1].value < descr[i].value));
        auto h = file.readHeader(descr[i].value);
        check(h && h->fits(file.size()) && entryKey(h->name) == descr[i].key);
    }
}

void plain(const fs::path& folder, std::string_view container)
{
    const fs::path fld = folder / "disks.fld";
    put(fld, container);
    std::string data;
    auto names = walkedNames(fld, 0);
    for (const std::string& name : names)
        check(readNamedEntry(fld, name, data) == !name.empty());
    readNamedEntry(fld, "CD", data);
    if (!names.empty() && !names.front().empty()) {
        auto before = sizeOf(fld);
        check(readNamedEntry(fld, names.front(), data));
        check(deleteNamedEntry(fld, names.front()));
        check(sizeOf(fld) == before - (names.front().size() + 5 + data.size()));
    }
}

void slots(const fs::path& folder, std::string_view container)
{
    const fs::path fld = folder / "F1.fld";
    put(fld, container);
    std::string data;
    for (const std::string& name : walkedNames(fld, kSlotHeaderSize))
        readSlotEntry(fld, name, data);
    for (const char* slot : {"00", "01"}) {
        if (deleteSlotEntry(fld, slot)) {
            ContainerFile file(fld);
            char flag = 0;
            // Deleting slot "0N" sets the byte at offset 1 + N to '0', so "00" sets offset 1 and
            // "01" sets offset 2.
            check(file.readAt(1 + (slot[1] - '0'), &flag, 1) && flag == '0');
        }
    }
    auto monitor = loadFldMonitor(folder);
    put(folder / "-1", container.substr(0, 64));
    // A non-negative id maps to file F<id/100>.fld and slot id % 100. For example, id 205 maps to
    // F2.fld, slot 5.
    std::int32_t id = storeList(monitor, folder / "-1", -1);
    if (id >= 0) {
        check(readSlotEntry(folder / ("F" + std::to_string(id / 100) + ".fld"), slotName(id % 100), data));
        check(data == container.substr(0, 64));
    }
    // The folder is emptied so the next run starts from nothing.
    for (const auto& entry : fs::directory_iterator(folder))
        fs::remove(entry.path());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    if (size < 2 || size > 65536)
        return 0;
    std::string_view input(reinterpret_cast<const char*>(bytes), size);
    // The first two bytes give a little-endian split point, taken modulo size − 1. For example,
    // with bytes 0x10 0x00 and size 10, split = 16 % 9 = 7: bytes 2–8 are the index and the rest
    // is the container. Because split ≤ size − 2, both substr calls stay within the input.
    std::size_t split = (static_cast<std::size_t>(bytes[0]) | (static_cast<std::size_t>(bytes[1]) << 8)) % (size - 1);
    std::string_view index = input.substr(2, split);
    std::string_view container = input.substr(2 + split);

    const fs::path& folder = workFolder();
    indexed(folder, container, index);
    plain(folder, container);
    slots(folder, container);
    return 0;
}
