#include "store/slot_container.h"

#include "posix/full_io.h"
#include "posix/unique_fd.h"
#include "store/plain_container.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace verolith::store {
namespace fs = std::filesystem;

namespace {

// The highest container number whose list ids still fit in 32 bits.
constexpr std::int32_t kMaxContainerNumber = (INT32_MAX - 99) / 100;

std::string freshHeader()
{
    std::string header(kSlotHeaderSize, '0');
    header[0] = 0;
    return header;
}

int slotOfName(std::string_view name)
{
    if (name.size() != 2 || name[0] < '0' || name[0] > '9' || name[1] < '0' || name[1] > '9')
        return -1;
    return (name[0] - '0') * 10 + (name[1] - '0');
}

int firstFreeSlot(const std::string& header)
{
    for (int s = 0; s < kSlotsPerContainer; ++s) {
        if (header[static_cast<std::size_t>(s) + 1] == '0')
            return s;
    }
    return -1;
}

// The count follows the flags: it changes only when a flag really changes, so an
// inconsistent file cannot drive it below 0 or past the slots it has.
void markSlot(std::string& header, int slot, bool used)
{
    char& flag = header[static_cast<std::size_t>(slot) + 1];
    auto count = static_cast<unsigned char>(header[0]);
    if (used && flag != '1' && count < 255)
        ++count;
    else if (!used && flag == '1' && count > 0)
        --count;
    flag = used ? '1' : '0';
    header[0] = static_cast<char>(count);
}

// The header of the container, a fresh one written first when the file is shorter than
// a header. Nothing when the container cannot be opened or written.
std::optional<std::string> openHeader(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    std::string header(kSlotHeaderSize, '\0');
    if (st.st_size < kSlotHeaderSize) {
        header = freshHeader();
        if (::ftruncate(fd, 0) != 0 || !posix::pwriteFully(fd, header, 0).ok())
            return std::nullopt;
        return header;
    }
    if (!posix::preadFully(fd, header.data(), header.size(), 0).complete(header.size()))
        return std::nullopt;
    return header;
}

enum class Stored { Done, Damaged, Failed };

// Stores the list file's content under the slot. Earlier entries of the slot (left by an
// interrupted store or an inconsistent header) are dropped so that they cannot shadow
// the new list. A damaged container is left alone: a list appended behind the damage
// could never be read. On success `used` is the container's new used count.
Stored storeInSlot(const fs::path& container, int slot, const std::string& data, std::uint8_t& used)
{
    posix::UniqueFd out(::open(container.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    if (!out.isOpen())
        return Stored::Failed;
    auto header = openHeader(out.get());
    if (!header)
        return Stored::Failed;
    markSlot(*header, slot, true);
    const std::string name = slotName(slot);

    std::vector<ByteRange> old;
    std::int64_t end = 0;
    {
        ContainerFile file(container);
        bool damaged = false;
        old = findAllNamedEntries(file, kSlotHeaderSize, name, &damaged);
        if (damaged)
            return Stored::Damaged;
        end = file.size();
    }
    used = static_cast<std::uint8_t>((*header)[0]);
    if (!old.empty()) {
        std::string entry = encodeEntryHeader(name, static_cast<std::int64_t>(data.size()));
        if (entry.empty())
            return Stored::Failed;
        entry.append(data);
        if (!rewriteContainerWithout(container, old, *header, entry))
            return Stored::Failed;
        return Stored::Done;
    }
    std::size_t taken = 0;
    auto source = [&](char* piece, std::size_t n) {
        std::copy_n(data.data() + taken, n, piece);
        taken += n;
        return true;
    };
    if (!writeEntryAt(out.get(), end, name, static_cast<std::int64_t>(data.size()), source))
        return Stored::Failed;
    if (!posix::pwriteFully(out.get(), *header, 0).ok()) {
        if (::ftruncate(out.get(), end) != 0) {
            // The flag was not set, so the tail is never read as the slot's list.
        }
        return Stored::Failed;
    }
    return Stored::Done;
}

std::optional<int> freeSlotOf(const fs::path& container)
{
    ContainerFile file(container);
    if (!file.isOpen() || file.size() < kSlotHeaderSize)
        return 0;
    std::string header(kSlotHeaderSize, '\0');
    if (!file.readAt(0, header.data(), header.size()))
        return std::nullopt;
    int slot = firstFreeSlot(header);
    if (slot < 0)
        return std::nullopt;
    return slot;
}

} // namespace

std::string slotName(int slot) { return {static_cast<char>('0' + slot / 10 % 10), static_cast<char>('0' + slot % 10)}; }

std::int32_t slotContainerNumber(std::string_view fileName)
{
    if (fileName.size() < 6 || fileName.front() != 'F' || !fileName.ends_with(".fld"))
        return -1;
    std::string_view digits = fileName.substr(1, fileName.size() - 5);
    // "F01.fld" would give ids that lead to "F1.fld".
    if (digits.front() == '0')
        return -1;
    std::int64_t n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
        if (n > kMaxContainerNumber)
            return -1;
    }
    return n > 0 ? static_cast<std::int32_t>(n) : -1;
}

std::vector<TFldMonitor> loadFldMonitor(const fs::path& filesFolder)
{
    std::vector<TFldMonitor> monitor;
    std::error_code ec;
    for (auto it = fs::directory_iterator(filesFolder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (!name.ends_with(".fld") || !it->is_regular_file(ec))
            continue;
        ContainerFile file(it->path());
        char used = 0;
        if (file.size() > 0 && !file.readAt(0, &used, 1))
            used = 0; // an unreadable use count counts as unused
        monitor.push_back({static_cast<std::uint8_t>(used), name});
    }
    std::sort(monitor.begin(), monitor.end(), [](const TFldMonitor& a, const TFldMonitor& b) {
        std::int64_t na = slotContainerNumber(a.FileName), nb = slotContainerNumber(b.FileName);
        if (na < 0)
            na = INT64_MAX;
        if (nb < 0)
            nb = INT64_MAX;
        return na != nb ? na < nb : a.FileName < b.FileName;
    });
    return monitor;
}

std::int32_t storeList(std::vector<TFldMonitor>& monitor, const fs::path& listFile, std::int32_t listId)
{
    const fs::path folder = listFile.parent_path();
    std::string data;
    {
        ContainerFile list(listFile);
        if (!list.isOpen() || list.size() > INT32_MAX || !list.readData(0, list.size(), data))
            return -1;
    }

    auto stored = [&](TFldMonitor& element, std::int32_t number, int slot, std::uint8_t used) {
        element.Used = used;
        std::error_code ec;
        fs::remove(listFile, ec);
        return number * 100 + slot;
    };

    if (listId != -1) {
        if (listId < 100)
            return -1;
        const std::int32_t number = listId / 100;
        const int slot = listId % 100;
        const std::string fileName = "F" + std::to_string(number) + ".fld";
        std::uint8_t used = 0;
        if (storeInSlot(folder / fileName, slot, data, used) != Stored::Done)
            return -1;
        auto it =
            std::find_if(monitor.begin(), monitor.end(), [&](const TFldMonitor& e) { return e.FileName == fileName; });
        if (it == monitor.end())
            it = monitor.insert(monitor.end(), TFldMonitor{0, fileName});
        return stored(*it, number, slot, used);
    }

    // A new list: the first container with room. Containers found full or damaged are
    // marked full in the monitor and passed over; a new one opens when none is left.
    for (;;) {
        TFldMonitor* target = nullptr;
        std::int32_t number = -1;
        int slot = -1;
        for (TFldMonitor& element : monitor) {
            std::int32_t n = slotContainerNumber(element.FileName);
            if (element.Used >= kSlotsPerContainer || n < 0)
                continue;
            auto free = freeSlotOf(folder / element.FileName);
            if (!free) {
                element.Used = kSlotsPerContainer; // the count was behind the flags
                continue;
            }
            target = &element;
            number = n;
            slot = *free;
            break;
        }
        if (!target) {
            std::int32_t largest = 0;
            for (const TFldMonitor& element : monitor)
                largest = std::max(largest, slotContainerNumber(element.FileName));
            if (largest >= kMaxContainerNumber)
                return -1;
            number = largest + 1;
            monitor.push_back({0, "F" + std::to_string(number) + ".fld"});
            target = &monitor.back();
            auto free = freeSlotOf(folder / target->FileName);
            if (!free) {
                target->Used = kSlotsPerContainer;
                continue;
            }
            slot = *free;
        }
        std::uint8_t used = 0;
        switch (storeInSlot(folder / target->FileName, slot, data, used)) {
        case Stored::Done: return stored(*target, number, slot, used);
        case Stored::Damaged: target->Used = kSlotsPerContainer; continue;
        case Stored::Failed: return -1;
        }
    }
}

bool readSlotEntry(const fs::path& container, std::string_view slotName, std::string& stream)
{
    stream.clear();
    if (slotName.empty())
        return false;
    ContainerFile file(container);
    auto h = findNamedEntry(file, kSlotHeaderSize, slotName);
    return h && file.readData(h->dataOffset, h->size, stream);
}

bool deleteSlotEntry(const fs::path& container, std::string_view slotName)
{
    int slot = slotOfName(slotName);
    if (slot < 0)
        return false;
    ContainerFile file(container);
    std::string header(kSlotHeaderSize, '\0');
    if (!file.readAt(0, header.data(), header.size()))
        return false;
    auto h = findNamedEntry(file, kSlotHeaderSize, slotName);
    if (!h)
        return false;
    markSlot(header, slot, false);
    const ByteRange drop[] = {{h->start, h->end() - h->start}};
    return rewriteContainerWithout(container, drop, header);
}

} // namespace verolith::store
