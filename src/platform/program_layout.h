#pragma once
// Where the program keeps its catalogue and finds the files it ships with.
//
// A program in a folder of its own (the build folder, a portable copy, a catalogue
// moved from Windows) keeps "Verolith.ini", "verolith.log" and "data" beside the
// executable. An installed program, one whose bin/ has share/verolith beside it,
// keeps them in the user's data folder instead. The layout decides, never whether
// the folder can be written: root can write to /usr/bin, and its catalogue must not
// land there.

#include <filesystem>
#include <string>

namespace verolith::platform {

enum class HomeKind {
    OwnFolder, // beside the executable
    Installed, // $XDG_DATA_HOME/Verolith
    Given,     // named by the user (verolith-cli --home)
};

struct ProgramLayout {
    HomeKind kind = HomeKind::OwnFolder;
    // "Verolith.ini", "verolith.log" and the data folder; empty when the program is
    // installed and the user has no home folder to hold them.
    std::filesystem::path home;
    // The files that come with the program ("help" inside): share/verolith when
    // installed, otherwise the executable folder.
    std::filesystem::path shipped;
};

// The user's folders the rule reads, as the environment gives them.
struct UserFolders {
    std::string xdgDataHome; // $XDG_DATA_HOME
    std::string home;        // $HOME, or the password database's home folder
};

UserFolders currentUserFolders();

// The layout of a program whose executable lies in executableFolder.
ProgramLayout layoutFor(const std::filesystem::path& executableFolder, const UserFolders& user);

// The layout of the running program.
ProgramLayout currentLayout();

// The folder of the help pages.
std::filesystem::path helpFolder(const ProgramLayout& layout);

} // namespace verolith::platform
