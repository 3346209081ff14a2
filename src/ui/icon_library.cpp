/*
 * Keeps one growing list of icons shared by index. The constructor fills the fixed slots.
 * extensionIcon turns an extension into an index, searching the theme at most once per extension
 * and appending what it finds. icon turns any index back into a drawable icon.
 */
#include "ui/icon_library.h"

#include "text/codepage.h"
#include "ui/file_type_names.h"

#include <QApplication>
#include <QStyle>

namespace verolith::ui {

namespace {

// Gives the theme's icon by that name, or the current style's standard pixmap when the theme has
// none.
QIcon themeIcon(const char* name, QStyle::StandardPixmap fallback)
{
    return QIcon::fromTheme(QString::fromLatin1(name), QApplication::style()->standardIcon(fallback));
}

} // namespace

IconLibrary::IconLibrary()
{
    // This makes eight slots, 0 to kApplicationIcon. Slots 4 and 5 stay null, and icon() answers
    // them with the unknown-file icon.
    icons_.resize(kApplicationIcon + 1);
    icons_[kClosedFolderIcon] = themeIcon("folder", QStyle::SP_DirClosedIcon);
    icons_[kOpenFolderIcon] = themeIcon("folder-open", QStyle::SP_DirOpenIcon);
    icons_[kUnknownFileIcon] = themeIcon("text-x-generic", QStyle::SP_FileIcon);
    icons_[kDiscIcon] = themeIcon("media-optical", QStyle::SP_DriveCDIcon);
    // 4 and 5 were the header arrows; the header draws its own sort indicator.
    icons_[kLinkOverlayIcon] = themeIcon("emblem-symbolic-link", QStyle::SP_FileLinkIcon);
    icons_[kApplicationIcon] = themeIcon("application-x-executable", QStyle::SP_FileIcon);
}

std::int32_t IconLibrary::extensionIcon(std::string_view extension)
{
    const std::string lower = text::toLowerCp1251(extension);
    // A one-entry cache serves runs of files with the same extension. The lastIndex_ check keeps
    // the first call from being answered before anything was cached.
    if (lastIndex_ != kIconNotLookedUp && lower == lastExtension_)
        return lastIndex_;
    std::int32_t index = kUnknownFileIcon;
    if (lower == ".exe" || lower == ".com" || lower == ".bat") {
        index = kOwnIcon;
    } else if (auto found = byExtension_.find(lower); found != byExtension_.end()) {
        index = found->second;
    } else {
        const QMimeType type = mimeTypeOfExtension(mimeTypes_, lower);
        QIcon icon;
        if (type.isValid()) {
            icon = QIcon::fromTheme(type.iconName());
            if (icon.isNull())
                icon = QIcon::fromTheme(type.genericIconName());
        }
        if (!icon.isNull()) {
            // Example: ".JPG" lowers to ".jpg". If the theme has its icon and the list holds 8
            // entries, it is appended as index 8, and later calls return 8.
            index = static_cast<std::int32_t>(icons_.size());
            icons_.push_back(icon);
        }
        // Misses are stored too, as kUnknownFileIcon, so an extension the theme lacks is not
        // searched again.
        byExtension_.emplace(lower, index);
    }
    lastExtension_ = lower;
    lastIndex_ = index;
    return index;
}

const QIcon& IconLibrary::icon(std::int32_t index) const
{
    // Negative indexes such as kOwnIcon, out-of-range ones and null slots all fall back to the
    // unknown-file icon.
    if (index < 0 || static_cast<size_t>(index) >= icons_.size() || icons_[index].isNull())
        return icons_[kUnknownFileIcon];
    return icons_[index];
}

} // namespace verolith::ui
