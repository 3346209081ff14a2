/*
 * Darkens a colour for alternating rows by scaling red, green and blue by a percentage; the result
 * is always opaque.
 */
#include "ui/row_shade.h"

#include <cmath>

namespace verolith::ui {

namespace {

int scaled(int component, int percent) { return static_cast<int>(std::nearbyint(component * percent / 100.0)); }

} // namespace

QColor shadeColor(const QColor& colour, int percent)
{
    return QColor(scaled(colour.red(), percent), scaled(colour.green(), percent), scaled(colour.blue(), percent));
}

} // namespace verolith::ui
