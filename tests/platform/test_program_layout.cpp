/*
 * Checks layoutFor, which decides the program's home folder and shipped-files folder from the
 * executable folder and the user's XDG data and home folders. Only a folder named bin with a
 * share/verolith directory beside it counts as installed: home then goes under XDG_DATA_HOME when
 * that is absolute, else under home/.local/share, else stays empty, and shipped is share/verolith.
 * In every other case, a read-only folder included, the executable folder is both home and
 * shipped. In every case helpFolder is shipped/help.
 */
#include "platform/program_layout.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace verolith::platform;
using verolith::testsupport::TempDir;
namespace fs = std::filesystem;

// The layout alone decides where the catalogue goes: the installed bin/ here can be
// written, and a read-only program folder stays the catalogue folder (the write probe
// then reports it) rather than the catalogue moving elsewhere unasked.
TEST(ProgramLayout, CatalogueFolderFollowsTheLayout)
{
    TempDir t;
    fs::create_directories(t / "usr" / "bin");
    fs::create_directories(t / "usr" / "share" / "verolith");
    fs::create_directories(t / "portable");
    fs::create_directories(t / "opt" / "bin");        // no share/verolith beside it
    fs::create_directories(t / "tools" / "programs"); // share/verolith, but not beside a bin/
    fs::create_directories(t / "tools" / "share" / "verolith");
    fs::create_directories(t / "odd" / "bin");
    fs::create_directories(t / "odd" / "share");
    // A regular file where the share/verolith directory would be; it must not make the layout
    // count as installed.
    verolith::testsupport::writeBytes(t / "odd" / "share" / "verolith", "a file, not the folder");
    fs::create_directories(t / "cdrom");
    ::chmod((t / "cdrom").c_str(), 0555);

    const fs::path xdg = t / "xdg";
    const fs::path home = t / "home";
    const fs::path shared = t / "usr" / "share" / "verolith";
    struct Case {
        const char* what;
        fs::path executableFolder;
        // First the XDG data home, then the home folder; an empty path stands for one that is not
        // set.
        UserFolders user;
        HomeKind kind;
        fs::path home;
        fs::path shipped;
    };
    const Case cases[] = {
        {"own folder", t / "portable", {xdg, home}, HomeKind::OwnFolder, t / "portable", t / "portable"},
        {"installed, XDG_DATA_HOME", t / "usr" / "bin", {xdg, home}, HomeKind::Installed, xdg / "Verolith", shared},
        {"installed, trailing slash", t / "usr" / "bin/", {xdg, home}, HomeKind::Installed, xdg / "Verolith", shared},
        {"installed, default",
         t / "usr" / "bin",
         {"", home},
         HomeKind::Installed,
         home / ".local" / "share" / "Verolith",
         shared},
        {"installed, relative XDG_DATA_HOME ignored",
         t / "usr" / "bin",
         {"rel/xdg", home},
         HomeKind::Installed,
         home / ".local" / "share" / "Verolith",
         shared},
        {"installed, no home folder", t / "usr" / "bin", {"", ""}, HomeKind::Installed, fs::path(), shared},
        {"bin/ without share/verolith",
         t / "opt" / "bin",
         {xdg, home},
         HomeKind::OwnFolder,
         t / "opt" / "bin",
         t / "opt" / "bin"},
        {"share/verolith beside a folder not named bin",
         t / "tools" / "programs",
         {xdg, home},
         HomeKind::OwnFolder,
         t / "tools" / "programs",
         t / "tools" / "programs"},
        {"share/verolith is a file",
         t / "odd" / "bin",
         {xdg, home},
         HomeKind::OwnFolder,
         t / "odd" / "bin",
         t / "odd" / "bin"},
        {"read-only own folder", t / "cdrom", {xdg, home}, HomeKind::OwnFolder, t / "cdrom", t / "cdrom"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramLayout layout = layoutFor(c.executableFolder, c.user);
        EXPECT_EQ(layout.kind, c.kind);
        EXPECT_EQ(layout.home, c.home);
        EXPECT_EQ(layout.shipped, c.shipped);
        EXPECT_EQ(helpFolder(layout), c.shipped / "help");
    }
    ::chmod((t / "cdrom").c_str(), 0755);
}
