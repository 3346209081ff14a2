#pragma once
// The shared icon list of the file lists and trees: fixed entries first, then one
// entry per extension met, each looked up in the desktop's icon theme once per run.
// Records keep the index (TCDFileInfo::IconIndex), so a row never searches again.

#include <QIcon>
#include <QMimeDatabase>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace verolith::ui {

enum FixedIcon : std::int32_t {
    kClosedFolderIcon = 0,
    kOpenFolderIcon = 1,
    kUnknownFileIcon = 2,
    kDiscIcon = 3,
    kLinkOverlayIcon = 6,
    kApplicationIcon = 7,
};

// The record's own stored icon is drawn (executables); the list has no entry for it.
constexpr std::int32_t kOwnIcon = -3;
// Not looked up yet.
constexpr std::int32_t kIconNotLookedUp = -2;

class IconLibrary {
public:
    IconLibrary();

    // The index for an extension with its dot, stored catalogue text; kOwnIcon for
    // ".exe", ".com" and ".bat".
    std::int32_t extensionIcon(std::string_view extension);

    // The icon of an index; the unknown-file icon for an index the list does not hold.
    const QIcon& icon(std::int32_t index) const;

private:
    std::vector<QIcon> icons_;
    std::unordered_map<std::string, std::int32_t> byExtension_;
    QMimeDatabase mimeTypes_;
    std::string lastExtension_;
    std::int32_t lastIndex_ = kIconNotLookedUp;
};

} // namespace verolith::ui
