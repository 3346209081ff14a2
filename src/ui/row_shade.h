#pragma once
// The alternating row shade: every even row is painted a little darker.

#include <QColor>

namespace verolith::ui {

constexpr int kAlternateRowPercent = 97;

// Red, green and blue each scaled by the percentage, rounded half to even.
QColor shadeColor(const QColor& colour, int percent);

} // namespace verolith::ui
