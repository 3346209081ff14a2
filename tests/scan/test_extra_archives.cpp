// 7-Zip, tar (plain and compressed) and ISO files among a folder's files become
// archive folders as ZIP files do: members as bsdtar lists them, descriptions read
// from their members, and members taken out again by the file actions.

#include "scan_fixture.h"

#include "archive/extra_archive_kinds.h"
#include "archive/unpack_items.h"
#include "scan/archive_readers.h"
#include "store/indexed_container.h"
#include "support/disc_images.h"
#include "text/catalogue_name.h"

#include "support/missing_tool.h"
#include <gtest/gtest.h>

#include <QProcess>

#include <clocale>
#include <map>
#include <regex>
#include <sstream>

using namespace verolith;
using namespace verolith::scantest;

namespace {

// Runs during static initialisation, before any test, setting this process's character-type
// locale; the tests that handle non-ASCII names assert that it succeeded.
const bool kLocaleSet = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;

// Returns nothing when the tool is not found, does not end within 60 seconds, or exits nonzero;
// otherwise its standard output.
std::optional<std::string> run(const std::string& name, const QStringList& arguments, const fs::path& folder = {})
{
    const std::string tool = testsupport::findSystemTool(name);
    if (tool.empty())
        return std::nullopt;
    QProcess process;
    if (!folder.empty())
        process.setWorkingDirectory(QString::fromStdString(folder.string()));
    process.start(QString::fromStdString(tool), arguments);
    // Closing standard input lets a tool that reads it see end of input instead of waiting.
    process.closeWriteChannel();
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput().toStdString();
}

// "path size" per member as bsdtar lists it: "./" dropped, folders ending in "/".
std::map<std::string, std::int64_t> bsdtarMembers(const std::string& output)
{
    std::map<std::string, std::int64_t> members;
    // Group 1 is the first mode character ("d" for folders), group 2 the size after links, owner
    // and group, and group 3 the name after three date fields; one single space before the name
    // keeps names that begin with spaces.
    static const std::regex line(R"(^(\S)\S*\s+\d+\s+\S+\s+\S+\s+(\d+)\s+\S+\s+\S+\s+\S+\s(.*)$)");
    std::istringstream in(output);
    for (std::string text; std::getline(in, text);) {
        std::smatch m;
        if (!std::regex_match(text, m, line))
            continue;
        std::string path = m[3].str();
        // A line "drwxr-xr-x 0 u g 0 Feb 1 10:15 ./docs/" gives "docs/" with size 0; a bare "./"
        // strips to empty and is skipped below.
        while (path.starts_with("./"))
            path.erase(0, 2);
        if (path.empty() || path == ".")
            continue;
        // Folder keys always end in "/" with size 0, the form listedMembers produces.
        if (m[1] == "d")
            members[path.back() == '/' ? path : path + "/"] = 0;
        else
            members[path] = std::stoll(m[2].str());
    }
    return members;
}

// The members of the archive folder `name|` of a listing, as bsdtarMembers gives them.
std::map<std::string, std::int64_t> listedMembers(const std::string& listing, const std::string& name)
{
    // Folder lines read "level\name*…" and file lines "name*size*…"; members are collected from
    // the line naming `name|` until a folder line at its level or above.
    std::map<std::string, std::int64_t> members;
    std::istringstream in(listing);
    bool inside = false;
    int archiveLevel = 0;
    std::vector<std::string> folders;
    for (std::string text; std::getline(in, text);) {
        // Listing lines end in CR LF; getline removes only the LF.
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        const auto slash = text.find('\\');
        const auto star = text.find('*');
        // A backslash before the first star marks a folder line; in a file line there is none
        // before the star, so find gives npos, which is never less.
        if (slash != std::string::npos && slash < star) {
            const int level = std::stoi(text.substr(0, slash));
            const std::string folder = text::toFileSystemName(text.substr(slash + 1, star - slash - 1));
            if (folder == name + "|") {
                inside = true;
                archiveLevel = level;
                folders.clear();
                continue;
            }
            if (inside && level <= archiveLevel)
                inside = false;
            if (inside) {
                // Depth inside the archive: with the archive at level 1, "2\docs*" keeps no
                // parents and gives "docs/", and a following "3\x*" gives "docs/x/".
                folders.resize(static_cast<size_t>(level - archiveLevel - 1));
                folders.push_back(folder);
                std::string path;
                for (const std::string& f : folders)
                    path += f + "/";
                members[path] = 0;
            }
            continue;
        }
        if (!inside)
            continue;
        std::string path;
        for (const std::string& f : folders)
            path += f + "/";
        // The size is the text between the first and second stars of a file line.
        const auto second = text.find('*', star + 1);
        members[path + text::toFileSystemName(text.substr(0, star))] =
            std::stoll(text.substr(star + 1, second - star - 1));
    }
    return members;
}

// The archives are packed from source into the tree, so the scan sees only archive files, each
// holding the same content.
struct ArchiveCatalogue : Catalogue {
    fs::path source() const { return dir.path() / "source"; }

    ArchiveCatalogue()
    {
        makeFile(source() / "docs" / "readme.txt", 0);
        testsupport::writeBytes(source() / "docs" / "readme.txt", "how to use it\r\n");
        testsupport::writeBytes(source() / "FILE_ID.DIZ", "Tools of the month\r\n");
        // A 3000-byte file under a non-ASCII folder name, checked again when unpacked.
        makeFile(source() / "Документы" / "отчёт.dat", 3000);
        makeFolder(source() / "empty");
    }

    store::Settings archiveSettings() const
    {
        store::Settings s = defaultSettings();
        // Turns archive reading back on, which defaultSettings turns off.
        s[store::kScanArchive] = 1;
        return s;
    }
};

struct Kind {
    const char* file;
    const char* tool;
    // Each tool runs with "." in the source folder, writing its archive into the tree.
    QStringList arguments; // run in the source folder
};

} // namespace

TEST(ExtraArchives, ListedAsBsdtarListsThemWithDescriptionsOfTheirMembers)
{
    ASSERT_TRUE(kLocaleSet);
    ArchiveCatalogue c;
    // The trailing "/" makes out + name a path in the tree.
    const QString out = QString::fromStdString(c.tree().string()) + "/";
    const Kind kinds[] = {
        {"pack.7z", "7z", {"a", "-bd", out + "pack.7z", "."}},
        {"plain.tar", "tar", {"cf", out + "plain.tar", "."}},
        {"gzip.tar.gz", "tar", {"czf", out + "gzip.tar.gz", "."}},
        {"bzip.tbz2", "tar", {"cjf", out + "bzip.tbz2", "."}},
        {"xz.tar.xz", "tar", {"cJf", out + "xz.tar.xz", "."}},
        {"zstd.tar.zst", "tar", {"--zstd", "-cf", out + "zstd.tar.zst", "."}},
        {"disc.iso", "genisoimage", {"-quiet", "-R", "-J", "-input-charset", "utf-8", "-o", out + "disc.iso", "."}},
    };
    for (const Kind& k : kinds)
        if (!run(k.tool, k.arguments, c.source()))
            MISSING_TOOL(k.tool);

    scan::ScanServices services;
    // Without these readers the session is given no archive readers through the services.
    services.archives = scan::archiveReadersSeam();
    ASSERT_EQ(c.run(c.request(c.archiveSettings()), services).result, scan::ScanResult::Stored);
    const std::string listing = c.listing("FLD1");
    const store::TCDInfo& disk = *c.list.disks.front();
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.file);
        auto bsdtar = run("bsdtar", {"-tvf", QString::fromStdString((c.tree() / k.file).string())});
        if (!bsdtar)
            MISSING_TOOL("bsdtar");
        const auto members = listedMembers(listing, k.file);
        EXPECT_EQ(members.size(), 6u); // two files, three folders, one of them empty, one below
        EXPECT_EQ(members, bsdtarMembers(*bsdtar));
        // The archive's own line holds the description of its top-level FILE_ID.DIZ.
        const std::string line = std::string("1\\") + k.file + "|*";
        const auto at = listing.find(line);
        ASSERT_NE(at, std::string::npos);
        // Count of newlines before the line, plus one, is its 1-based number, which prefixes the
        // description key "<number>_FILE_ID.DIZ".
        const auto number = std::count(listing.begin(), listing.begin() + static_cast<std::ptrdiff_t>(at), '\n') + 1;
        std::string text;
        EXPECT_TRUE(store::readEntry(disk.DescrIndex, c.data() / "CDFLD1" / "descr.fld",
                                     std::to_string(number) + "_FILE_ID.DIZ", text));
        EXPECT_EQ(text, "Tools of the month\r\n");
    }
}

TEST(ExtraArchives, KindsLeftOutOfTheirListArePlainFiles)
{
    ArchiveCatalogue c;
    if (!run("tar", {"cf", QString::fromStdString((c.tree() / "Plain.TAR").string()), "."}, c.source()))
        MISSING_TOOL("tar");
    store::Settings settings = c.archiveSettings();
    // Only 7-Zip and ISO are listed, so the tar file is not read as an archive.
    settings.extraArchiveKinds = "7-Zip (*.7z),ISO (*.iso)";
    scan::ScanServices services;
    services.archives = scan::archiveReadersSeam();
    c.run(c.request(settings), services);
    const std::string listing = c.listing("FLD1");
    // Not read as an archive: a plain file line keeping its case.
    EXPECT_NE(listing.find("\r\nPlain.TAR*"), std::string::npos) << listing;
    EXPECT_EQ(archive::getExtraArchiveKind("plain.tar", settings), archive::kNotArchive);
    // With the default kinds a ".tar.gz" name is a tar archive, while a bare ".gz" is not an
    // archive.
    EXPECT_EQ(archive::getExtraArchiveKind("x.tar.gz", c.archiveSettings()), archive::kTarArchive);
    EXPECT_EQ(archive::getExtraArchiveKind("x.gz", c.archiveSettings()), archive::kNotArchive);
}

TEST(ExtraArchives, MembersAreTakenOutByTheFileActions)
{
    ASSERT_TRUE(kLocaleSet);
    ArchiveCatalogue c;
    // Archives are made beside the source, not in the scanned tree.
    const fs::path archive = c.dir / "pack.tar.xz";
    if (!run("tar", {"cJf", QString::fromStdString(archive.string()), "."}, c.source()))
        MISSING_TOOL("tar");
    const fs::path sevenZip = c.dir / "pack.7z";
    if (!run("7z", {"a", "-bd", QString::fromStdString(sevenZip.string()), "."}, c.source()))
        MISSING_TOOL("7z");
    for (const fs::path& file : {archive, sevenZip}) {
        SCOPED_TRACE(file.filename().string());
        const fs::path out = c.dir / ("out-" + file.filename().string());
        fs::create_directories(out);
        // The first item takes out docs/readme.txt, whose 15 bytes are "how to use it" plus CR LF;
        // the second names the whole non-ASCII folder by its catalogue name, and its 3000-byte
        // file must come out with it.
        const std::vector<archive::UnpackItem> items = {
            {file, "docs", "readme.txt", false, 15},
            {file, "", text::toCatalogueName("Документы"), true, 3000},
        };
        archive::UnpackResult result = archive::unpackArchiveItems(items, out, {});
        // No messages means every item was taken out.
        EXPECT_TRUE(result.messages.empty());
        EXPECT_EQ(testsupport::readBytes(out / "readme.txt"), "how to use it\r\n");
        EXPECT_EQ(fs::file_size(out / "Документы" / "отчёт.dat"), 3000u);
    }
}
