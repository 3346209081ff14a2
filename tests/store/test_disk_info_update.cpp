/*
 * Checks writeUpdatedContainer, which copies a container to a new path and puts each given named
 * entry in place of every old entry with that name, matched ignoring case. The source stays
 * untouched, and entries with other names keep their order. A missing source yields a container
 * holding only the new entries. A source that exists but cannot be read produces no output and a
 * false result.
 */
#include "store/disk_info.h"
#include "store/disk_info_update.h"
#include "store/plain_container.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace verolith;
using testsupport::TempDir;

namespace {

// Lists the stored entry names in order, walking the container with an EntryWalker until next
// reports no more entries.
std::vector<std::string> entryNames(const std::filesystem::path& container)
{
    std::vector<std::string> names;
    store::ContainerFile file(container);
    store::EntryWalker walker(file, 0);
    store::EntryHeader h;
    while (walker.next(h))
        names.push_back(h.name);
    return names;
}

} // namespace

TEST(DiskInfoUpdate, EntriesReplaceEveryOldEntryOfTheirNameAndTheRestStays)
{
    TempDir dir;
    const auto container = dir / "disks.fld";
    for (auto [name, data] : {std::pair{"CDabD.Txt", "about ab"}, std::pair{"CDcd.ico", "old large"},
                              std::pair{"CDcdB.ico", "old small"}, std::pair{"CDCD.ICO", "older large"}})
        ASSERT_TRUE(store::appendNamedEntry(container, name, data));
    const std::string before = testsupport::readBytes(container);

    ASSERT_TRUE(store::writeUpdatedContainer(container, dir / "next",
                                             {{"CDcd.ico", "LARGE"}, {"CDcdB.ico", ""}, {"CDcdI.txt", "info"}}));
    EXPECT_EQ(testsupport::readBytes(container), before) << "the container itself is left alone";
    // The untouched entry keeps its place and the given entries follow in the order passed.
    // CDCD.ICO is gone because it matches CDcd.ico when case is ignored.
    EXPECT_EQ(entryNames(dir / "next"), (std::vector<std::string>{"CDabD.Txt", "CDcd.ico", "CDcdB.ico", "CDcdI.txt"}));
    std::string data;
    ASSERT_TRUE(store::readNamedEntry(dir / "next", "CDcd.ico", data));
    EXPECT_EQ(data, "LARGE");
    // An empty small icon reads as none, so the stock picture is shown.
    std::filesystem::create_directories(dir / "data");
    std::filesystem::copy_file(dir / "next", dir / "data" / "disks.fld");
    EXPECT_EQ(store::readSmallDiscIcon(dir / "data", "cd"), std::nullopt);

    // No container yet: the entries make a new one.
    ASSERT_TRUE(store::writeUpdatedContainer(dir / "none.fld", dir / "fresh", {{"CDefI.txt", "x"}}));
    // With no source container, the result holds only the one given entry.
    EXPECT_EQ(entryNames(dir / "fresh"), std::vector<std::string>{"CDefI.txt"});

    // A container that is there but cannot be read is never replaced by one without its entries.
    std::filesystem::create_directories(dir / "folder.fld");
    // A directory at the source path stands for a container that cannot be read; nothing is
    // written to the target path.
    EXPECT_FALSE(store::writeUpdatedContainer(dir / "folder.fld", dir / "lost", {{"CDefI.txt", "x"}}));
    EXPECT_FALSE(std::filesystem::exists(dir / "lost"));
}
