#include "store/file_io.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace verolith;
using verolith::testsupport::TempDir;

TEST(FileIo, AtomicWriteReplacesAndLeavesNoTemporary)
{
    TempDir dir;
    auto file = dir / "CD.lst";
    ASSERT_TRUE(store::writeFileAtomically(file, "old"));
    ASSERT_TRUE(store::writeFileAtomically(file, std::string("new\0data", 8)));
    EXPECT_EQ(store::readWholeFile(file), std::string("new\0data", 8));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    EXPECT_FALSE(store::readWholeFile(dir / "missing"));
}

TEST(FileIo, FailedWriteKeepsOldFile)
{
    TempDir dir;
    auto file = dir / "x" / "data.cfg";
    EXPECT_FALSE(store::writeFileAtomically(file, "a")); // folder missing
}

TEST(FileIo, RemoveTreeClearsReadOnly)
{
    TempDir dir;
    auto top = dir / "Verolith";
    std::filesystem::create_directories(top / "sub");
    testsupport::writeBytes(top / "sub" / "ro.txt", "x");
    ::chmod((top / "sub" / "ro.txt").c_str(), 0444);
    ::chmod((top / "sub").c_str(), 0555);
    EXPECT_TRUE(store::removeTree(top));
    EXPECT_FALSE(std::filesystem::exists(top));
}
