// The properties dialog's OK (name and groups in "CD.lst"; information file,
// description and notes in "disks.fld") and its description commands (an entry of
// "descr.fld" and the index "descr.idx") stopped after every step and killed at random
// moments: once the next writer has taken the lock, the disk reads back wholly as it
// was before or wholly as the edit left it.

#include "store/container_change.h"
#include "store/disk_details.h"
#include "store/disk_info.h"
#include "store/disk_list.h"
#include "store/file_io.h"
#include "store/indexed_container.h"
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

// The disk's folder is named "CD" followed by this id.
constexpr char kId[] = "1a2b3c4d";

// Long texts, so that a kill often lands inside a write.
const std::string kOldDescription(300000, 'o');
const std::string kNewDescription(200000, 'n');
const std::string kOldNotes = "old notes\r\n";
const std::string kNewNotes(100000, 'm');

// Builds a catalogue with one disk in group 3, groups "A" = 3 and "B" = 5, and the old description
// and notes.
void writeCatalogue(const fs::path& data)
{
    // A finished disk: its listing is there, or loading the list would clean it away.
    fs::create_directories(data / (std::string("CD") + kId));
    std::string listing;
    // A single level-0 folder line for "E:" makes the listing non-empty.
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
    // The list is saved under the writer lock, as every writer in these tests does.
    auto lock = writerLock(data);
    EXPECT_EQ(store::saveDiskList(lock, list), store::SaveStatus::Saved);
    EXPECT_TRUE(store::saveDiskDescription(data, kId, kOldDescription));
    EXPECT_TRUE(store::saveDiskNotes(data, kId, kOldNotes));
}

// What OK on the disk page writes.
store::CommitResult editDisk(const fs::path& data, const store::FaultHook& fault = {})
{
    // The list is loaded under the same lock that saveDiskDetails then commits through, so no
    // other writer can change it in between.
    auto lock = writerLock(data);
    store::DiskList list;
    EXPECT_EQ(store::loadDiskList(lock, list, false).status, store::LoadStatus::Loaded);
    store::DiskDetails details;
    details.name = "Renamed";
    // Ten group slots, all free except the first, which moves the disk from group 3 to group 5.
    details.groups = std::vector<std::int32_t>(10, store::kFreeGroupSlot);
    details.groups[0] = 5;
    details.properties = {"Maker", "Red", "", ""};
    details.description = kNewDescription;
    details.notes = kNewNotes;
    // The fault hook is called with each step's name; returning false stops the edit at that step.
    return store::saveDiskDetails(lock, list, kId, details, fault);
}

// The disk as the next writer finds it, after it took the lock.
struct Edited {
    // -100 stays when the disk is not found in the list, so a lost disk never compares equal to
    // either expected state.
    std::int32_t group = -100;
    std::string name, description, notes;
    bool operator==(const Edited&) const = default;
};

Edited readBack(const fs::path& data)
{
    {
        // The lock is only taken and released, so whatever the next writer does on taking it has
        // been done before anything is read.
        auto recovered = writerLock(data);
    }
    Edited state;
    store::DiskList list;
    EXPECT_EQ(store::readDiskList(data, list).status, store::LoadStatus::Loaded);
    if (const store::TCDInfo* disk = store::findDiskById(list, kId)) {
        state.group = disk->Groups[0];
        state.name = disk->Name;
    }
    state.description = store::readDiskDescription(data, kId);
    state.notes = store::readDiskNotes(data, kId);
    return state;
}

const Edited kBefore{3, "Disc", kOldDescription, kOldNotes};
const Edited kAfter{5, "Renamed", kNewDescription, kNewNotes};

} // namespace

TEST(InterruptedEdit, StoppedAfterEveryStepLeavesTheOldDetailsOrTheNew)
{
    TempDir dir;
    const fs::path whole = dir.path() / "whole";
    writeCatalogue(whole);
    std::vector<std::string> steps;
    ASSERT_EQ(editDisk(whole,
                       [&](std::string_view step) {
                           steps.emplace_back(step);
                           return true;
                       })
                  .status,
              store::CommitStatus::Committed);
    ASSERT_EQ(readBack(whole), kAfter);
    // After a complete commit the "CD.lst.next" file must be gone.
    ASSERT_EQ(store::readWholeFile(whole / "CD.lst.next"), std::nullopt);
    ASSERT_FALSE(steps.empty());

    // decided turns true at the step named "journal-written" and stays true, so stopping at that
    // step or any later one must still leave the new details.
    bool decided = false;
    for (size_t i = 0; i < steps.size(); ++i) {
        decided = decided || steps[i] == "journal-written";
        const fs::path data = dir.path() / ("failed" + std::to_string(i));
        writeCatalogue(data);
        const auto result = editDisk(data, [&](std::string_view at) { return at != steps[i]; });
        // Stopping before the journal is written fails the edit with the old details kept; from
        // then on the status is not Failed.
        EXPECT_EQ(result.status == store::CommitStatus::Failed, !decided) << "failed after " << steps[i];
        EXPECT_EQ(readBack(data), decided ? kAfter : kBefore) << "failed after " << steps[i];
    }
}

TEST(InterruptedEdit, KilledAnywhereLeavesTheOldDetailsOrTheNew)
{
    TempDir dir;
    const fs::path timed = dir.path() / "timed";
    writeCatalogue(timed);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(editDisk(timed).status, store::CommitStatus::Committed);
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    ASSERT_EQ(readBack(timed), kAfter);

    // A fixed seed makes every run use the same kill delays.
    std::mt19937 random(11);
    int before = 0, after = 0;
    for (int i = 0; i < 30; ++i) {
        const fs::path data = dir.path() / ("killed" + std::to_string(i));
        writeCatalogue(data);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child makes the edit and leaves through _exit, so the forked copy of the test runs
        // no exit handlers.
        if (child == 0) {
            editDisk(data);
            ::_exit(0);
        }
        // Delays run from 0 to 1.5 times the measured edit: for took = 2000 µs, from 0 to 3000 µs,
        // so some kills come after the child is done.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % (took.count() * 3 / 2 + 1)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        const Edited state = readBack(data);
        EXPECT_TRUE(state == kBefore || state == kAfter) << "kill " << i << ": group " << state.group;
        (state == kAfter ? after : before)++;
    }
    // The counts are only printed, showing how the kills fell on each side of the decision.
    std::printf("kills: %d before the change was decided, %d after\n", before, after);
}

namespace {

// The path is relative to the data folder, so each test copy uses its own.
const fs::path kDescriptions = fs::path(std::string("CD") + kId) / "descr.fld";
const std::string kFirstText(250000, 'f');
const std::string kSecondText(250000, 's');

// A catalogue plus two 250000-byte descriptions under keys 7 and 9, with their index saved.
void writeDescriptions(const fs::path& data)
{
    writeCatalogue(data);
    store::TSortArray index;
    ASSERT_TRUE(store::addEntry(index, data / kDescriptions, "7_First", kFirstText));
    ASSERT_TRUE(store::addEntry(index, data / kDescriptions, "9_Second", kSecondText));
    ASSERT_TRUE(store::saveIndex(index, store::indexPathOf(data / kDescriptions)));
}

// What "Переименовать" does to the first description: its entry cut out of the
// container and appended under the new name, and the index rewritten.
store::CommitResult renameDescription(const fs::path& data, const store::FaultHook& fault = {})
{
    auto lock = writerLock(data);
    // The edit function works on a copy of the index and on the container path; any failing step
    // ends the chain through &&.
    store::TSortArray index = store::readIndexOf(data / kDescriptions);
    return store::changeIndexedContainer(
        lock, kId, "descr.fld", index,
        [](store::TSortArray& copy, const fs::path& container) {
            std::string text;
            return store::readEntry(copy, container, "7_First", text) && store::deleteEntry(copy, container, "7_First")
                   && store::addEntry(copy, container, "7_Renamed", text);
        },
        fault);
}

// The descriptions as the next writer finds them; empty when the index file and the
// container disagree, which is what must never happen.
std::vector<std::string> readDescriptions(const fs::path& data)
{
    {
        auto recovered = writerLock(data);
        // Leftovers of an interrupted write are cleared before the index and container are
        // compared.
        store::removeInterruptedWriteLeftovers(recovered);
    }
    const auto stored = store::loadIndexFile(store::indexPathOf(data / kDescriptions));
    // The stored index must equal one built from the container as it now is; any mismatch returns
    // an empty list, which equals neither expected state.
    if (!stored || *stored != store::buildIndex(data / kDescriptions))
        return {};
    std::vector<std::string> names;
    for (const char* name : {"7_First", "7_Renamed", "9_Second"}) {
        std::string text;
        if (store::readEntry(*stored, data / kDescriptions, name, text))
            names.push_back(name + std::string(":") + std::to_string(text.size()));
    }
    return names;
}

const std::vector<std::string> kDescriptionsBefore{"7_First:250000", "9_Second:250000"};
const std::vector<std::string> kDescriptionsAfter{"7_Renamed:250000", "9_Second:250000"};

} // namespace

TEST(InterruptedEdit, DescriptionChangeStoppedAfterEveryStepKeepsItsIndexInStep)
{
    TempDir dir;
    const fs::path whole = dir.path() / "whole";
    writeDescriptions(whole);
    std::vector<std::string> steps;
    ASSERT_EQ(renameDescription(whole,
                                [&](std::string_view step) {
                                    steps.emplace_back(step);
                                    return true;
                                })
                  .status,
              store::CommitStatus::Committed);
    ASSERT_EQ(readDescriptions(whole), kDescriptionsAfter);
    // A finished change leaves no folder of next files behind.
    EXPECT_FALSE(fs::exists(whole / kDescriptions.parent_path() / store::kNextFilesFolder));
    ASSERT_FALSE(steps.empty());

    bool decided = false;
    for (size_t i = 0; i < steps.size(); ++i) {
        // As in the disk-details test, stopping at or after "journal-written" must still give the
        // renamed description.
        decided = decided || steps[i] == "journal-written";
        const fs::path data = dir.path() / ("failed" + std::to_string(i));
        writeDescriptions(data);
        const auto result = renameDescription(data, [&](std::string_view at) { return at != steps[i]; });
        EXPECT_EQ(result.status == store::CommitStatus::Failed, !decided) << "failed after " << steps[i];
        EXPECT_EQ(readDescriptions(data), decided ? kDescriptionsAfter : kDescriptionsBefore)
            << "failed after " << steps[i];
        // Stopped at any step, the change still leaves no folder of next files once the next
        // writer has taken the lock.
        EXPECT_FALSE(fs::exists(data / kDescriptions.parent_path() / store::kNextFilesFolder)) << steps[i];
    }
}

TEST(InterruptedEdit, DescriptionChangeKilledAnywhereKeepsItsIndexInStep)
{
    TempDir dir;
    const fs::path timed = dir.path() / "timed";
    writeDescriptions(timed);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(renameDescription(timed).status, store::CommitStatus::Committed);
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);

    std::mt19937 random(12);
    int before = 0, after = 0;
    for (int i = 0; i < 30; ++i) {
        const fs::path data = dir.path() / ("killed" + std::to_string(i));
        writeDescriptions(data);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            (void)renameDescription(data);
            ::_exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % (took.count() * 3 / 2 + 1)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        // Each killed copy is read only after the child is gone, whether the kill came before or
        // after the decision.
        const auto state = readDescriptions(data);
        EXPECT_TRUE(state == kDescriptionsBefore || state == kDescriptionsAfter) << "kill " << i;
        (state == kDescriptionsAfter ? after : before)++;
    }
    std::printf("kills: %d before the change was decided, %d after\n", before, after);
}

// A decided change whose last renames keep failing is never cleared away, nor replaced
// by a new one: the next writers wait for it, and it is finished once it can be.
TEST(InterruptedEdit, ADecidedChangeThatCannotFinishBlocksTheNext)
{
    TempDir dir;
    const fs::path data = dir.path() / "data";
    writeDescriptions(data);
    const fs::path folder = data / kDescriptions.parent_path();
    // The new index cannot be moved in while a folder holds its name.
    fs::remove(folder / "descr.idx");
    fs::create_directories(folder / "descr.idx" / "in-the-way");
    EXPECT_EQ(renameDescription(data).status, store::CommitStatus::Pending);
    // The new index waits in the next-files folder for the change to be finished.
    ASSERT_TRUE(fs::exists(folder / store::kNextFilesFolder / "descr.idx"));

    // The next writer can neither finish it nor begin over it.
    const auto blocked = renameDescription(data);
    EXPECT_EQ(blocked.status, store::CommitStatus::Failed);
    // The next writer is refused with EBUSY rather than starting a second change.
    EXPECT_EQ(blocked.error.code, EBUSY);
    {
        auto lock = writerLock(data);
        // The cleanup removes nothing while the decided change is pending, and the waiting index
        // stays.
        EXPECT_TRUE(store::removeInterruptedWriteLeftovers(lock).empty());
    }
    ASSERT_TRUE(fs::exists(folder / store::kNextFilesFolder / "descr.idx"));

    // With the folder gone, the next lock taken in readDescriptions finishes the change, and the
    // renamed description reads back.
    fs::remove_all(folder / "descr.idx");
    EXPECT_EQ(readDescriptions(data), kDescriptionsAfter);
}
