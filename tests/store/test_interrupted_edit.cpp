// The properties dialog's OK (groups in "CD.lst", description and notes in
// "disks.fld") killed at random moments: every file reads back whole, each as it was
// before or as the edit left it.

#include "store/disk_info.h"
#include "store/disk_list.h"
#include "store/listing_format.h"
#include "support/temp_dir.h"
#include "support/writer_lock.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

using namespace verolith;
using namespace verolith::testsupport;
namespace fs = std::filesystem;

namespace {

constexpr char kId[] = "1a2b3c4d";

// Long texts, so that a kill often lands inside a write.
const std::string kOldDescription(300000, 'o');
const std::string kNewDescription(200000, 'n');
const std::string kOldNotes = "old notes\r\n";
const std::string kNewNotes(100000, 'm');

void writeCatalogue(const fs::path& data)
{
    // A finished disk: its listing is there, or loading the list would clean it away.
    fs::create_directories(data / (std::string("CD") + kId));
    std::string listing;
    store::appendFolderLine(listing, 0, "E:", 0.0, 0);
    writeBytes(data / (std::string("CD") + kId) / "Files.Lst", listing);
    store::DiskList list;
    list.loaded = true;
    auto disk = std::make_unique<store::TCDInfo>();
    disk->DiskId = kId;
    disk->Name = "Disc";
    disk->Groups[0] = 3;
    list.groups = {{"A", 3}, {"B", 5}};
    list.disks.push_back(std::move(disk));
    auto lock = writerLock(data);
    store::saveDiskList(lock, list);
    store::saveDiskDescription(data, kId, kOldDescription);
    store::saveDiskNotes(data, kId, kOldNotes);
}

// What OK on the disk page writes.
void editDisk(const fs::path& data)
{
    auto lock = writerLock(data);
    store::DiskList list;
    store::loadDiskList(lock, list, false);
    store::TCDInfo* disk = store::findDiskById(list, kId);
    if (!disk)
        return; // the timed run's check fails
    disk->Groups[0] = 5;
    store::saveDiskList(lock, list);
    store::saveDiskDescription(data, kId, kNewDescription);
    store::saveDiskNotes(data, kId, kNewNotes);
}

std::int32_t firstGroup(const fs::path& data)
{
    store::DiskList list;
    store::readDiskList(data, list);
    const store::TCDInfo* disk = store::findDiskById(list, kId);
    return disk ? disk->Groups[0] : -100;
}

} // namespace

TEST(InterruptedEdit, KilledAnywhereLeavesOldOrNewFiles)
{
    TempDir dir;
    const fs::path timed = dir.path() / "timed";
    writeCatalogue(timed);
    const auto start = std::chrono::steady_clock::now();
    editDisk(timed);
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    ASSERT_EQ(store::readDiskDescription(timed, kId), kNewDescription);
    ASSERT_EQ(firstGroup(timed), 5);

    std::mt19937 random(11);
    int before = 0, after = 0;
    for (int i = 0; i < 30; ++i) {
        const fs::path data = dir.path() / ("killed" + std::to_string(i));
        writeCatalogue(data);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            editDisk(data);
            ::_exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % (took.count() * 3 / 2 + 1)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        const std::int32_t group = firstGroup(data);
        EXPECT_TRUE(group == 3 || group == 5) << "kill " << i << ": group " << group;
        const std::string description = store::readDiskDescription(data, kId);
        EXPECT_TRUE(description == kOldDescription || description == kNewDescription) << "kill " << i;
        const std::string notes = store::readDiskNotes(data, kId);
        EXPECT_TRUE(notes == kOldNotes || notes == kNewNotes) << "kill " << i;
        (notes == kNewNotes ? after : before)++;
    }
    std::printf("kills: %d before the notes were written, %d after\n", before, after);
}
