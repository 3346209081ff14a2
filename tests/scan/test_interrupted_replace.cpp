// A disk scanned again, and a disk deleted, interrupted at every step (a kill of the
// process, or a failed write) and at random moments: the catalogue reads back as the
// old disk byte for byte, or as the whole new one, and nothing stray is left.

#include "scan_fixture.h"

#include "store/disk_commit.h"
#include "store/disk_info.h"
#include "support/writer_lock.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <thread>

using namespace verolith;
using namespace verolith::scantest;

namespace {

// Everything the user has of one disk.
struct DiskState {
    std::map<std::string, std::string> files; // of the disk folder
    std::string diskLine;                     // its line in "CD.lst"
    std::string disksFld;                     // descriptions, notes, properties
    // Defaulted, so two states match only when files, disk line and descriptions are all equal
    // byte for byte.
    bool operator==(const DiskState&) const = default;
};

// googletest finds this when an expectation on DiskState fails; it prints sizes instead of
// contents to keep failures short.
void PrintTo(const DiskState& state, std::ostream* out)
{
    *out << state.files.size() << " files, line " << state.diskLine;
    for (const auto& [name, bytes] : state.files)
        *out << "\n  " << name << " (" << bytes.size() << " bytes)";
}

DiskState stateOf(const fs::path& data, const std::string& id)
{
    DiskState state;
    std::error_code ec;
    // The error_code overload leaves files empty when the disk folder is missing, as after a
    // delete, instead of throwing.
    for (auto it = fs::directory_iterator(data / ("CD" + id), ec); !ec && it != fs::directory_iterator(); ++it)
        state.files[it->path().filename().native()] = testsupport::readBytes(it->path());
    // A missing CD.lst reads as empty text, which gives no disk line.
    const std::string list = store::readWholeFile(data / "CD.lst").value_or("");
    for (size_t at = 0; at < list.size();) {
        // Lines end in CR LF; the last line may lack them, in which case end is npos and substr
        // runs to the end.
        size_t end = list.find("\r\n", at);
        std::string line = list.substr(at, end - at);
        // rfind from position 0 tests whether the line starts with the id followed by a star.
        if (line.rfind(id + "*", 0) == 0)
            state.diskLine += line + "\n";
        // npos ends the loop; otherwise the next line starts just past the two end characters.
        at = end == std::string::npos ? list.size() : end + 2;
    }
    state.disksFld = store::readWholeFile(data / "disks.fld").value_or("");
    return state;
}

// What a start of the program finds, after it took the lock.
DiskState recoveredState(const fs::path& data, const std::string& id)
{
    // Taking the lock and removing leftovers repeats what a start of the program does before it
    // reads the catalogue.
    store::CatalogueLock lock = testsupport::writerLock(data);
    store::removeInterruptedWriteLeftovers(lock);
    for (const auto& entry : fs::directory_iterator(data)) {
        const std::string name = entry.path().filename().native();
        // Names starting with a dot, holding "tmp", or equal to CD.lst.next count as left behind;
        // directory entry names are never empty, so name[0] exists.
        EXPECT_TRUE(name[0] != '.' && name.find("tmp") == std::string::npos && name != "CD.lst.next")
            << "left behind: " << name;
    }
    return stateOf(data, id);
}

void makeTree(const fs::path& tree, int files)
{
    // File i goes into folder f(i mod 7) with i bytes, so 60 files spread over f0 to f6.
    for (int i = 0; i < files; ++i) {
        const fs::path folder = tree / ("f" + std::to_string(i % 7));
        makeFile(folder / ("file" + std::to_string(i) + ".dat"), static_cast<size_t>(i));
        // Only in folder f0, since i % 7 == 0; every one of these calls names f0/file_id.diz.
        if (i % 7 == 0)
            makeFile(folder / "file_id.diz", 20 + static_cast<size_t>(i));
    }
}

// The scan as the command line runs it: lock, list, scan, store.
scan::ScanOutcome replace(const fs::path& data, const fs::path& tree, const store::FaultHook& fault)
{
    // Holds the writer lock for the whole scan; SetUp released the fixture's lock so that this one
    // can be taken.
    store::CatalogueLock lock = testsupport::writerLock(data);
    store::DiskList list;
    EXPECT_EQ(store::loadDiskList(lock, list, false).status, store::LoadStatus::Loaded);
    scan::ScanRequest request;
    request.root = tree;
    request.volume.totalSize = 1000000;
    // The program folder is the data folder's parent, which freshCopy makes distinct for each
    // copy.
    request.programFolder = data.parent_path();
    request.dataFolder = data;
    request.settings = Catalogue::defaultSettings();
    scan::FixedAnswers keep(scan::StopAnswer::StopKeep);
    scan::ScanServices services;
    services.questions = &keep;
    services.fault = fault;
    scan::ScanSession session(lock, list, request, services);
    session.start();
    std::atomic<std::int32_t> state{0};
    return session.finish(lock, list, state);
}

// Runs `work` in a child process that dies without any clean-up at the named step.
void runAndKillAt(const std::function<void(const store::FaultHook&)>& work, const std::string& step)
{
    // The child runs the change and leaves through _exit at the named step, so no destructor, lock
    // release or clean-up runs, just as with a killed process.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        work([&](std::string_view at) {
            if (at == step)
                ::_exit(0);
            return true;
        });
        ::_exit(1); // the step was never reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Exit code 1 means the work returned without reaching the step, which fails the test.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "never reached " << step;
}

class InterruptedChange : public ::testing::Test {
protected:
    void SetUp() override
    {
        makeTree(c.tree(), 60);
        ASSERT_EQ(c.run(c.request()).result, scan::ScanResult::Stored);
        // The user's own data of the disk, which a rescan must keep.
        c.list.disks.front()->Name = "My disk";
        store::joinGroup(*c.list.disks.front(), 3);
        c.list.groups.push_back({"Music", 3});
        ASSERT_EQ(store::saveDiskList(c.lock, c.list), store::SaveStatus::Saved);
        ASSERT_TRUE(store::saveDiskDescription(c.data(), "FLD1", "about this disk"));
        {
            // Moving the lock into a variable that dies at the brace releases it, so replace can
            // take the writer lock.
            store::CatalogueLock released = std::move(c.lock);
        }
        // Changes to the tree, so that a rescan stores a disk that differs from the old one.
        makeFile(c.tree() / "f1" / "new.dat", 3);
        makeFile(c.tree() / "f2" / "file_id.diz", 9);
        pristine = dir / "pristine";
        // The catalogue as it stands before the change; each trial starts from a fresh copy of it.
        fs::copy(c.data(), pristine, fs::copy_options::recursive);
        oldState = stateOf(pristine, "FLD1");
    }

    // A fresh copy of the catalogue before the change.
    fs::path freshCopy(const std::string& name)
    {
        // Each copy lives in its own folder under name, so no two copies share a parent.
        fs::path data = dir / name / "data";
        fs::create_directories(data.parent_path());
        fs::copy(pristine, data, fs::copy_options::recursive);
        return data;
    }

    Catalogue c;
    testsupport::TempDir dir;
    fs::path pristine;
    DiskState oldState;
};

} // namespace

TEST_F(InterruptedChange, ReplaceStoppedAfterEveryStepLeavesTheOldDiskOrTheWholeNewOne)
{
    std::vector<std::string> steps;
    const fs::path whole = freshCopy("whole");
    // A full run whose hook only records the step names, in order.
    ASSERT_EQ(replace(whole, c.tree(),
                      [&](std::string_view step) {
                          steps.emplace_back(step);
                          return true;
                      })
                  .result,
              scan::ScanResult::Stored);
    const DiskState newState = stateOf(whole, "FLD1");
    ASSERT_NE(newState, oldState);
    EXPECT_NE(newState.diskLine.find("*My disk*"), std::string::npos); // name and group kept
    EXPECT_NE(newState.diskLine.find("*3,*"), std::string::npos);
    // At least eight steps, so the loop below goes through a real sequence.
    ASSERT_GE(steps.size(), 8u);

    // Until the journal is written the change is undecided; from then on it is made.
    bool decided = false;
    for (size_t i = 0; i < steps.size(); ++i) {
        // Once journal-written is seen, decided stays true for that step and all later ones.
        decided = decided || steps[i] == "journal-written";
        const DiskState& expected = decided ? newState : oldState;
        const fs::path killed = freshCopy("killed" + std::to_string(i));
        // Killed at this step; the recovered catalogue must be the old disk before the journal is
        // written and the new one from then on.
        runAndKillAt([&](const store::FaultHook& hook) { replace(killed, c.tree(), hook); }, steps[i]);
        EXPECT_EQ(recoveredState(killed, "FLD1"), expected) << "killed after " << steps[i];

        const fs::path failed = freshCopy("failed" + std::to_string(i));
        // Here the hook returns false at this step, failing the write instead; the scan reports
        // Stored only once the journal is written.
        const auto outcome = replace(failed, c.tree(), [&](std::string_view at) { return at != steps[i]; });
        EXPECT_EQ(outcome.result == scan::ScanResult::Stored, decided) << "failed after " << steps[i];
        EXPECT_EQ(recoveredState(failed, "FLD1"), expected) << "failed after " << steps[i];
    }
}

TEST_F(InterruptedChange, ReplaceKilledAtRandomMomentsNeverLosesTheDisk)
{
    const fs::path whole = freshCopy("whole");
    const auto started = std::chrono::steady_clock::now();
    replace(whole, c.tree(), {});
    // The length of one full run sets the range of kill moments.
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    const DiskState newState = stateOf(whole, "FLD1");

    // A fixed seed, so the delays repeat from run to run, though where the child stands at each
    // delay still varies.
    std::mt19937 random(7);
    int oldSeen = 0, newSeen = 0;
    for (int trial = 0; trial < 25; ++trial) {
        const fs::path data = freshCopy("trial" + std::to_string(trial));
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            replace(data, c.tree(), {});
            ::_exit(0);
        }
        // Waits 0 to 1.5 times the run's length, for a run of 2000 µs from 0 to 3000 µs, so some
        // kills land after the child has finished.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % (took.count() * 3 / 2 + 1)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const DiskState state = recoveredState(data, "FLD1");
        // Any kill must leave exactly the old disk or exactly the new one.
        EXPECT_TRUE(state == oldState || state == newState) << "trial " << trial;
        oldSeen += state == oldState;
        newSeen += state == newState;
    }
    EXPECT_EQ(oldSeen + newSeen, 25);
    // Prints the split for the reader; the test does not require both outcomes to occur.
    std::printf("kills: %d left the old disk, %d the new one\n", oldSeen, newSeen);
}

TEST_F(InterruptedChange, DeleteStoppedAfterEveryStepLeavesTheDiskOrNothingOfIt)
{
    std::vector<std::string> steps;
    // Deletes FLD1 the way a command would: take the lock, load the list, delete.
    auto remove = [](const fs::path& data, const store::FaultHook& hook) {
        store::CatalogueLock lock = testsupport::writerLock(data);
        store::DiskList list;
        EXPECT_EQ(store::loadDiskList(lock, list, false).status, store::LoadStatus::Loaded);
        return store::deleteDisk(lock, list, "FLD1", hook).status;
    };
    const fs::path whole = freshCopy("whole");
    ASSERT_EQ(remove(whole,
                     [&](std::string_view step) {
                         steps.emplace_back(step);
                         return true;
                     }),
              store::DeleteStatus::Deleted);
    DiskState gone = stateOf(whole, "FLD1");
    // A deleted disk leaves no files in its folder and no line in CD.lst.
    ASSERT_TRUE(gone.files.empty() && gone.diskLine.empty());
    EXPECT_EQ(gone.disksFld, oldState.disksFld); // the disk information stays, as always

    bool decided = false;
    for (size_t i = 0; i < steps.size(); ++i) {
        // The same step divides the kills: before the journal the disk stays whole, and from it on
        // nothing of it remains.
        decided = decided || steps[i] == "journal-written";
        const fs::path killed = freshCopy("killed" + std::to_string(i));
        runAndKillAt([&](const store::FaultHook& hook) { remove(killed, hook); }, steps[i]);
        EXPECT_EQ(recoveredState(killed, "FLD1"), decided ? gone : oldState) << "killed after " << steps[i];
    }
}
