/*
 * Pulls icons out of programs and out of a medium's autorun file. For the disc icon,
 * getAutorunIcons finds "autorun.inf" in any letter case, reads at most kMaxAutorunSize of it and
 * takes the icon line through parseAutorunIcon. It resolves the written path with findOnMedium
 * (mediumPathComponents, a case-insensitive lookup per component, then a containment check) and
 * extracts the icons from the file found.
 */
#include "extract/stored_icons.h"

#include "extract/pe_resources.h"
#include "posix/read_only_file.h"
#include "store/path_case.h"
#include "text/codepage.h"
#include "text/fields.h"
#include "text/numbers.h"

#include <QString>

namespace verolith::extract {
namespace fs = std::filesystem;
namespace {

// Gives an empty pair when the file cannot be opened, otherwise whatever extractIcons finds for
// that icon index.
IconPair iconsOf(const fs::path& file, int index, const posix::FileOpener& open = {})
{
    posix::ReadOnlyFile opened = posix::openReadOnly(file, open);
    if (!opened.isOpen())
        return {};
    return extractIcons(FileSource(opened), index);
}

bool isInside(const fs::path& root, const fs::path& path)
{
    std::error_code error;
    // Both paths are canonicalized, which resolves links, so a link on the medium that points
    // elsewhere no longer starts with the root. A path that cannot be resolved counts as outside.
    const fs::path realRoot = fs::canonical(root, error);
    if (error)
        return false;
    const fs::path realPath = fs::canonical(path, error);
    if (error)
        return false;
    // Compares by path components, not characters: root /media/cd holds /media/cd/a but not
    // /media/cdrom/a, because "cd" differs from "cdrom".
    auto [rootEnd, pathAt] = std::mismatch(realRoot.begin(), realRoot.end(), realPath.begin(), realPath.end());
    return rootEnd == realRoot.end();
}

} // namespace

bool readExeIcons(const fs::path& file, std::string& smallIcon, std::string& largeIcon, const posix::FileOpener& open)
{
    IconPair icons = iconsOf(file, 0, open);
    smallIcon = std::move(icons.small);
    largeIcon = std::move(icons.large);
    return !smallIcon.empty() || !largeIcon.empty();
}

std::optional<AutorunIcon> parseAutorunIcon(std::string_view autorunText)
{
    text::LineReader lines(autorunText);
    std::string_view line;
    while (lines.next(line)) {
        const std::string lower = text::toLowerCp1251(text::trimBlanks(line));
        if (lower.find("icon") == std::string::npos)
            continue;
        // The value is cut from the lowered line, so "Icon = App.ico , 2" gives file "app.ico" and
        // index 2. A line without "=" uses the whole trimmed line as the value.
        const auto equals = lower.find('=');
        std::string_view value = text::trimBlanks(
            equals == std::string::npos ? std::string_view(lower) : std::string_view(lower).substr(equals + 1));
        AutorunIcon icon;
        const auto comma = value.find(',');
        if (comma != std::string_view::npos) {
            icon.index = text::parseInt32(text::trimBlanks(value.substr(comma + 1))).value_or(0);
            value = value.substr(0, comma);
        }
        // Windows drops trailing blanks of a path, so "app.ico , 1" names app.ico.
        icon.file = std::string(text::trimBlanks(value));
        return icon;
    }
    return std::nullopt;
}

std::vector<std::string> mediumPathComponents(std::string_view mediumPath)
{
    std::vector<std::string> components;
    std::size_t start = 0;
    // The <= test lets the part after the last separator be read. A leading ".." finds no
    // component to drop, so "../a/./b" gives a and b.
    while (start <= mediumPath.size()) {
        std::size_t end = mediumPath.find_first_of("\\/", start);
        if (end == std::string_view::npos)
            end = mediumPath.size();
        const std::string_view part = mediumPath.substr(start, end - start);
        if (part == "..") {
            if (!components.empty())
                components.pop_back();
        } else if (!part.empty() && part != ".") {
            // The medium's names reach Linux as UTF-8; autorun.inf is written in the ANSI code page.
            components.push_back(text::fromCp1251(part).toStdString());
        }
        start = end + 1;
    }
    return components;
}

std::optional<fs::path> findOnMedium(const fs::path& root, std::string_view mediumPath)
{
    const std::vector<std::string> components = mediumPathComponents(mediumPath);
    // A path that reduces to nothing, such as "" or "..", names no file rather than the root
    // itself.
    if (components.empty())
        return std::nullopt;
    fs::path found = root;
    for (const std::string& component : components) {
        auto next = store::findEntryIgnoringCase(found, component);
        if (!next)
            return std::nullopt;
        found = *next;
    }
    // Checked after the walk because any component found may be a link.
    if (!isInside(root, found))
        return std::nullopt;
    return found;
}

IconPair getAutorunIcons(const fs::path& root)
{
    auto autorun = store::findEntryIgnoringCase(root, "autorun.inf");
    if (!autorun)
        return {};
    posix::ReadOnlyFile opened(*autorun);
    std::string text;
    if (!opened.isOpen() || !opened.readUpTo(0, kMaxAutorunSize, text))
        return {};
    auto icon = parseAutorunIcon(text);
    if (!icon)
        return {};
    auto file = findOnMedium(root, icon->file);
    if (!file)
        return {};
    return iconsOf(*file, icon->index);
}

} // namespace verolith::extract
