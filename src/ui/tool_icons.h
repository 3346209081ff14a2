#pragma once
// Tool-bar images the program draws itself: the desktop's icon themes have no
// full-colour images for the view styles or for a list of disks (their symbolic
// images need an SVG plugin that a desktop may lack).

#include "ui/view_style.h"

#include <QIcon>

namespace verolith::ui {

QIcon viewStyleIcon(ViewStyle style);
// "Список дисков": the panel of the disk list beside the folders.
QIcon diskListIcon();

} // namespace verolith::ui
