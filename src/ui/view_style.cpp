/*
 * Cycles and names the five file-list view styles and converts them to and from the stored
 * setting, where the thumbnail view is stored as style 0 plus a thumbnail flag.
 */
#include "ui/view_style.h"

#include "store/settings.h"

namespace verolith::ui {

ViewStyle nextViewStyle(ViewStyle style)
{
    // Thumbnails wraps to LargeIcons; any other style takes the next enum value, so Table 3
    // becomes Thumbnails 4.
    return style == ViewStyle::Thumbnails ? ViewStyle::LargeIcons : static_cast<ViewStyle>(static_cast<int>(style) + 1);
}

ViewStyle nextPlainViewStyle(ViewStyle style)
{
    switch (style) {
    case ViewStyle::Table: return ViewStyle::LargeIcons;
    case ViewStyle::Thumbnails: return ViewStyle::SmallIcons;
    default: return nextViewStyle(style);
    }
}

QString viewStyleName(ViewStyle style)
{
    switch (style) {
    case ViewStyle::LargeIcons: return QStringLiteral("Крупные значки");
    case ViewStyle::SmallIcons: return QStringLiteral("Мелкие значки");
    case ViewStyle::List: return QStringLiteral("Список");
    case ViewStyle::Table: return QStringLiteral("Таблица");
    case ViewStyle::Thumbnails: return QStringLiteral("Эскизы");
    }
    return {};
}

std::int32_t viewStyleSetting(ViewStyle style)
{
    return style == ViewStyle::Thumbnails ? store::packViewStyle(0, true)
                                          : store::packViewStyle(static_cast<int>(style), false);
}

ViewStyle viewStyleFromSetting(std::int32_t setting)
{
    // The flag is tested first, so a stored thumbnail setting never reads back as LargeIcons.
    if (store::viewStyleThumbnails(setting))
        return ViewStyle::Thumbnails;
    return static_cast<ViewStyle>(store::viewStyleOf(setting));
}

} // namespace verolith::ui
