// The program's own copy: folders reproduced byte for byte, links copied as links and
// never followed, FIFOs passed over, long destinations kept whole, a refused target
// reported with the copy going on, and the overwrite answers.

#include "posix/tree_copy.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>

using namespace verolith;
using namespace verolith::testsupport;
namespace fs = std::filesystem;

namespace {

// Every entry below the folder: file bytes, link targets, "/" for folders; FIFOs are
// named, never opened.
std::map<std::string, std::string> treeOf(const fs::path& folder)
{
    // Keyed by path relative to the folder, so two trees compare equal regardless of the order the
    // iterator visits entries in.
    std::map<std::string, std::string> entries;
    // Without follow_directory_symlink the iterator does not descend into a link to a folder, so
    // "outside-folder" is recorded as a link and not as the outside folder's contents.
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        const std::string name = e.path().lexically_relative(folder).native();
        // Checked first because is_directory and is_regular_file follow links: the "escape" link
        // would otherwise be recorded as the bytes of the outside file.
        if (e.is_symlink())
            entries[name] = "-> " + fs::read_symlink(e.path()).native();
        else if (e.is_directory())
            entries[name] = "/";
        else if (e.is_regular_file())
            entries[name] = readBytes(e.path());
        else
            entries[name] = "special";
    }
    return entries;
}

// Each test gets a fresh temporary folder; SetUp builds only the source, so the tests that do not
// create target() themselves rely on copyItems making it.
struct CopyFixture : ::testing::Test {
    TempDir dir;
    fs::path source() const { return dir / "source"; }
    fs::path target() const { return dir / "target"; }

    void SetUp() override
    {
        fs::create_directories(source() / "sub" / "deep");
        fs::create_directories(dir / "outside");
        writeBytes(source() / "a.txt", "alpha");
        // 3 << 20 is 3 145 728 bytes of 0x7f.
        writeBytes(source() / "sub" / "b.bin", std::string(3 << 20, '\x7f')); // more than one chunk
        // An empty file, so in the overwrite cases "YesToAll" leaves c.txt empty at the
        // destination.
        writeBytes(source() / "sub" / "deep" / "c.txt", "");
        writeBytes(dir / "outside" / "secret", "not to be copied");
        // Planted links: to a file outside the source and to a folder outside it.
        fs::create_symlink("../../outside/secret", source() / "sub" / "escape");
        fs::create_symlink(dir / "outside", source() / "sub" / "outside-folder");
        ::mkfifo((source() / "sub" / "pipe").c_str(), 0600);
    }

    // Every item is copied under target(); hooks default to none, so no overwrite question is
    // asked.
    posix::CopyResult copy(const std::vector<posix::CopyItem>& items, posix::CopyHooks hooks = {})
    {
        return posix::copyItems(items, target(), hooks);
    }
};

} // namespace

TEST_F(CopyFixture, AFolderAndAFileComeOutByteForByteWithLinksAsLinks)
{
    // Each item pairs a source path with its destination path components below target().
    const auto result = copy({{source() / "sub", {"sub"}}, {source() / "a.txt", {"a.txt"}}});
    EXPECT_TRUE(result.ok());
    // The expectation is taken from the source itself, so link texts and the empty deep/c.txt must
    // be reproduced exactly.
    auto expected = treeOf(source() / "sub");
    expected.erase("pipe"); // never opened, so never copied
    auto copied = treeOf(target() / "sub");
    EXPECT_EQ(copied, expected);
    // The relative link text is kept as written, not made absolute or resolved.
    EXPECT_EQ(copied.at("escape"), "-> ../../outside/secret");
    EXPECT_TRUE(fs::is_symlink(target() / "sub" / "outside-folder"));
    EXPECT_EQ(readBytes(target() / "a.txt"), "alpha");
    // Nothing reached through a link was read and written as a file.
    EXPECT_EQ(fs::symlink_status(target() / "sub" / "escape").type(), fs::file_type::symlink);
    EXPECT_FALSE(fs::exists(target() / "secret"));
    EXPECT_FALSE(fs::exists(target() / "sub" / "pipe"));
}

TEST_F(CopyFixture, LongDestinationsAreKeptWholeAndARefusedOneIsReported)
{
    // Three folders of 200 characters: far past 255 in all.
    const std::string long1(200, 'x'), long2(200, 'y'), long3(200, 'z');
    const std::string tooLong(300, 'n'); // no file system takes a name this long
    // The refused item sits between two others, so the later c.txt shows that copying goes on
    // after a failure.
    const auto result = copy({
        {source() / "a.txt", {long1, long2, long3, "a.txt"}},
        {source() / "sub" / "b.bin", {tooLong}},
        {source() / "sub" / "deep" / "c.txt", {"c.txt"}},
    });
    EXPECT_EQ(readBytes(target() / long1 / long2 / long3 / "a.txt"), "alpha");
    // ASSERT stops the test here, so failures[0] below is only read when exactly one failure
    // exists.
    ASSERT_EQ(result.failures.size(), 1u);
    // The failure names the source path, not the destination that was refused.
    EXPECT_EQ(result.failures[0].file, source() / "sub" / "b.bin");
    EXPECT_EQ(result.failures[0].error, ENAMETOOLONG);
    EXPECT_TRUE(fs::exists(target() / "c.txt")) << "the copy goes on after a refused file";
}

TEST_F(CopyFixture, AFolderWhoseNameIsTakenByAFileIsReported)
{
    fs::create_directories(target());
    // A regular file already holds the name the folder copy needs.
    writeBytes(target() / "sub", "a file in the way");
    const auto result = copy({{source() / "sub", {"sub"}}, {source() / "a.txt", {"a.txt"}}});
    // The whole folder item counts as one failure; its contents produce no further failures.
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures[0].file, source() / "sub");
    EXPECT_EQ(readBytes(target() / "sub"), "a file in the way");
    EXPECT_EQ(readBytes(target() / "a.txt"), "alpha");
}

TEST_F(CopyFixture, TheOverwriteAnswersDecidePerFile)
{
    // answers is the queue given to the hook, asked the number of questions expected, a and c the
    // expected destination contents, cancelled the expected result flag.
    struct Case {
        std::vector<posix::OverwriteAnswer> answers;
        int asked;
        const char* a;
        const char* c;
        bool cancelled;
    };
    using A = posix::OverwriteAnswer;
    // "No, No" keeps both old files after two questions; "Yes, No" replaces only a.txt; "YesToAll"
    // is asked once and replaces both, leaving c.txt empty as its source is; "Cancel" is asked
    // once and writes nothing.
    const Case cases[] = {
        {{A::No, A::No}, 2, "old a", "old c", false},
        {{A::Yes, A::No}, 2, "alpha", "old c", false},
        {{A::YesToAll}, 1, "alpha", "", false},
        {{A::Cancel}, 1, "old a", "old c", true},
    };
    for (const Case& c : cases) {
        // Target is rebuilt for each case, so a file overwritten by one case does not change the
        // next.
        fs::remove_all(target());
        fs::create_directories(target());
        writeBytes(target() / "a.txt", "old a");
        writeBytes(target() / "c.txt", "old c");
        size_t asked = 0;
        posix::CopyHooks hooks;
        hooks.overwrite = [&](const fs::path& file) {
            // The hook gets the destination path, which sits directly in target().
            EXPECT_EQ(file.parent_path(), target());
            // The index is clamped to the last answer, so a list of one answer gives that answer
            // to every question; asked still counts each call, so an extra question fails the
            // count check.
            return c.answers.at(std::min(asked++, c.answers.size() - 1));
        };
        const auto result =
            copy({{source() / "a.txt", {"a.txt"}}, {source() / "sub" / "deep" / "c.txt", {"c.txt"}}}, hooks);
        // asked is a size_t, cast to compare with the int in Case.
        EXPECT_EQ(int(asked), c.asked);
        EXPECT_EQ(readBytes(target() / "a.txt"), c.a);
        EXPECT_EQ(readBytes(target() / "c.txt"), c.c);
        EXPECT_EQ(result.cancelled, c.cancelled);
        // Neither declining nor cancelling counts as a failure.
        EXPECT_TRUE(result.failures.empty());
    }
}

TEST_F(CopyFixture, AMissingSourceIsReportedAndTheOthersCopied)
{
    const auto result = copy({{source() / "gone.txt", {"gone.txt"}}, {source() / "a.txt", {"a.txt"}}});
    ASSERT_EQ(result.failures.size(), 1u);
    // A source that does not exist is reported as ENOENT, and the next item is still copied.
    EXPECT_EQ(result.failures[0].error, ENOENT);
    EXPECT_EQ(readBytes(target() / "a.txt"), "alpha");
}
