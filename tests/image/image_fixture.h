#pragma once
// Disc images made at test time by genisoimage or xorriso from a tree of the scan
// fixture, scanned as discs, and what bsdtar lists of them.

#include "image/image_scan.h"
#include "scan/scan_fixture.h"
#include "store/disk_id.h"
#include "support/disc_images.h"
#include "text/catalogue_name.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <utility>

namespace verolith::imagetest {

using namespace verolith::scantest;

// ISO 9660's fields in both byte orders: little-endian, then the same big-endian.
inline void putBoth16(std::string& bytes, std::size_t at, std::uint16_t v)
{
    bytes[at] = bytes[at + 3] = static_cast<char>(v & 0xFF);
    bytes[at + 1] = bytes[at + 2] = static_cast<char>(v >> 8);
}

inline void putBoth32(std::string& bytes, std::size_t at, std::uint32_t v)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[at + i] = bytes[at + 7 - i] = static_cast<char>(v >> (8 * i));
}

// A tool's standard output, or nothing when it is missing or fails.
inline std::optional<std::string> toolOutput(const std::string& name, const QStringList& arguments)
{
    const std::string tool = testsupport::findSystemTool(name);
    if (tool.empty())
        return std::nullopt;
    QProcess process;
    process.start(QString::fromStdString(tool), arguments);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput().toStdString();
}

// genisoimage with these options (none, -J, -R, "-R -J"); false when it is missing.
inline bool makeGenisoImage(const fs::path& tree, const fs::path& image, const QStringList& options)
{
    QStringList arguments = options;
    arguments << "-quiet"
              << "-input-charset"
              << "utf-8"
              << "-V"
              << "IMAGE_TEST"
              << "-o" << QString::fromStdString(image.string()) << QString::fromStdString(tree.string());
    return toolOutput("genisoimage", arguments).has_value();
}

// What `bsdtar -tv` lists: "path/" for folders, "path size" for files, "." left out.
inline std::map<std::string, std::int64_t> bsdtarEntries(const std::string& output)
{
    std::map<std::string, std::int64_t> entries;
    static const std::regex line(R"(^(\S)\S*\s+\d+\s+\S+\s+\S+\s+(\d+)\s+\S+\s+\S+\s+\S+\s(.*)$)");
    std::istringstream in(output);
    for (std::string text; std::getline(in, text);) {
        std::smatch m;
        if (!std::regex_match(text, m, line) || m[3] == ".")
            continue;
        if (m[1] == "d")
            entries[m[3].str() + "/"] = 0;
        else
            entries[m[3].str()] = std::stoll(m[2].str());
    }
    return entries;
}

// A listing's lines by the path of their entry below the root (file-system bytes; a
// folder's path ends in "/"), each the rest of its line: size and date, whatever the
// order of the entries in their folders.
inline std::map<std::string, std::string> listingByPath(const std::string& listing)
{
    std::map<std::string, std::string> entries;
    std::vector<std::string> folders; // below the root
    std::istringstream in(listing);
    bool root = true;
    for (std::string text; std::getline(in, text);) {
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        const auto slash = text.find('\\');
        const auto star = text.find('*');
        if (slash != std::string::npos && slash < star) {
            if (std::exchange(root, false))
                continue;
            folders.resize(std::stoul(text.substr(0, slash)) - 1);
            folders.push_back(text::toFileSystemName(text.substr(slash + 1, star - slash - 1)));
            std::string path;
            for (const std::string& f : folders)
                path += f + "/";
            entries[path] = text.substr(star);
            continue;
        }
        std::string path;
        for (const std::string& f : folders)
            path += f + "/";
        entries[path + text::toFileSystemName(text.substr(0, star))] = text.substr(star);
    }
    return entries;
}

// Only the sizes of files, folders with 0: what bsdtar shows too.
inline std::map<std::string, std::int64_t> listingEntries(const std::string& listing)
{
    std::map<std::string, std::int64_t> sizes;
    for (const auto& [path, rest] : listingByPath(listing))
        sizes[path] = path.back() == '/' ? 0 : std::stoll(rest.substr(1, rest.find('*', 1) - 1));
    return sizes;
}

struct ImageCatalogue : Catalogue {
    // Scans the image as a disc; the disk id, or nothing when it cannot be read.
    std::optional<std::string> scanImage(const fs::path& image, store::Settings settings = defaultSettings())
    {
        image::ImageScanResult prepared = image::prepareImageScan(image, {home(), data()}, std::move(settings));
        if (!prepared.scan)
            return std::nullopt;
        scan::FixedAnswers keep(scan::StopAnswer::StopKeep);
        scan::ScanServices services = image::imageScanServices(keep, *prepared.scan);
        scan::ScanOutcome outcome = run(prepared.scan->request, services);
        EXPECT_EQ(outcome.result, scan::ScanResult::Stored);
        return outcome.diskId;
    }
};

} // namespace verolith::imagetest
