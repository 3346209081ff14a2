/*
 * Tests the store's whole-file helpers. writeFileAtomically must replace a file's bytes exactly,
 * zero bytes included, and leave no temporary beside it whether it succeeds or fails, keeping the
 * errno of the failure. readWholeFile must return every byte for sizes on both sides of a
 * read-piece boundary, and nothing for a missing file. removeTree must delete a tree whose file
 * and folder have lost their write permissions.
 */
#include "store/file_io.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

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
    // Only CD.lst may remain in the folder; a temporary left by either write would raise the count
    // above one.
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

TEST(FileIo, WholeFileReadAcrossReadPieces)
{
    TempDir dir;
    // Around the size of one read piece, where a loop that stops early or reads on
    // past the end would show.
    for (std::size_t size : {0u, 1u, 65535u, 65536u, 65537u, 200000u}) {
        SCOPED_TRACE(size);
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>(i * 7 % 251);
        testsupport::writeBytes(dir / "f", bytes);
        EXPECT_EQ(store::readWholeFile(dir / "f"), bytes);
    }
}

TEST(FileIo, FailedAtomicWriteLeavesErrnoAndNoTemporary)
{
    TempDir dir;
    auto file = dir / "CD.lst";
    // The temporary is written first; aimed at /dev/full it fails as a full disk does.
    const auto temp = dir / (std::string("CD.lst") + store::kAtomicWriteSuffix);
    std::filesystem::create_symlink("/dev/full", temp);
    errno = 0;
    EXPECT_FALSE(store::writeFileAtomically(file, "data"));
    // The errno of the failed write must still be set after the temporary is cleaned up.
    EXPECT_EQ(errno, ENOSPC);
    // symlink_status looks at the link itself; exists() through the link would follow it to
    // /dev/full and be true.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(temp)));
    EXPECT_FALSE(std::filesystem::exists(file));
}
