/*
 * Decides where the program's home and shipped files lie. The user's folders come from the
 * environment, with the password database as a fallback for the home folder. layoutFor picks
 * Installed when the executable sits in a bin folder with share/verolith beside it, and OwnFolder
 * otherwise.
 */
#include "platform/program_layout.h"

#include "platform/executable_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace verolith::platform {
namespace fs = std::filesystem;

namespace {

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    // An unset variable reads as an empty string, the same as one set to empty.
    return value ? value : "";
}

std::string passwordHome()
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf may give -1 when there is no fixed limit, and a 16384-byte buffer is used then.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return {};
    return found->pw_dir;
}

// The base directory spec: a relative $XDG_DATA_HOME is invalid and ignored.
fs::path userDataFolder(const UserFolders& user)
{
    if (!user.xdgDataHome.empty() && fs::path(user.xdgDataHome).is_absolute())
        return user.xdgDataHome;
    if (!user.home.empty() && fs::path(user.home).is_absolute())
        return fs::path(user.home) / ".local" / "share";
    return {};
}

} // namespace

UserFolders currentUserFolders()
{
    UserFolders user{environment("XDG_DATA_HOME"), environment("HOME")};
    if (user.home.empty())
        user.home = passwordHome();
    return user;
}

ProgramLayout layoutFor(const fs::path& executableFolder, const UserFolders& user)
{
    // The install rules put the programs in <prefix>/bin and their files in
    // <prefix>/share/verolith.
    const fs::path folder = executableFolder.filename().empty() ? executableFolder.parent_path() : executableFolder;
    // folder has no trailing slash ("/usr/bin/" becomes "/usr/bin"), so its parent is the prefix,
    // giving e.g. /usr/share/verolith.
    const fs::path shared = folder.parent_path() / "share" / "verolith";
    std::error_code ec;
    // A filesystem error from is_directory counts as no shared folder and so gives OwnFolder.
    if (folder.filename() == "bin" && fs::is_directory(shared, ec)) {
        const fs::path base = userDataFolder(user);
        return {HomeKind::Installed, base.empty() ? fs::path() : base / "Verolith", shared};
    }
    return {HomeKind::OwnFolder, folder, folder};
}

ProgramLayout currentLayout() { return layoutFor(executableFolder(), currentUserFolders()); }

fs::path helpFolder(const ProgramLayout& layout) { return layout.shipped / "help"; }

} // namespace verolith::platform
