/*
 * Draws small tool-bar icons in code. Each icon is painted by a lambda onto a transparent 20 x 20
 * pixmap through drawn, using three shared colours. itemRow is the shared mark of an image with
 * its caption.
 */
#include "ui/tool_icons.h"

#include <QPainter>
#include <QPixmap>

#include <functional>

namespace verolith::ui {
namespace {

constexpr int kSide = 20;
const QColor kInk(64, 64, 64);
const QColor kItem(58, 110, 165);
const QColor kPicture(150, 190, 230);

// Every icon comes from here, so all have the same size and stay transparent wherever nothing is
// drawn.
QIcon drawn(const std::function<void(QPainter&)>& draw)
{
    QPixmap pixmap(kSide, kSide);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    draw(painter);
    return QIcon(pixmap);
}

// A small item image with its caption line to the right.
void itemRow(QPainter& p, int x, int y, int lineLength)
{
    // For example, itemRow(p, 1, 2, 12) draws a square over x 1 to 3 and y 2 to 4, and a one-pixel
    // line at y 3 from x 6 to 17.
    p.fillRect(x, y, 3, 3, kItem);
    p.fillRect(x + 5, y + 1, lineLength, 1, kInk);
}

} // namespace

QIcon viewStyleIcon(ViewStyle style)
{
    switch (style) {
    case ViewStyle::LargeIcons:
        return drawn([](QPainter& p) {
            // This gives two 7 x 7 squares per row and per column, at 2 to 8 and at 11 to 17, with
            // a two-pixel gap between them.
            for (int x : {2, 11})
                for (int y : {2, 11})
                    p.fillRect(x, y, 7, 7, kItem);
        });
    case ViewStyle::SmallIcons:
        return drawn([](QPainter& p) {
            for (int x : {1, 11})
                for (int y : {3, 9, 15})
                    itemRow(p, x, y, 3);
        });
    case ViewStyle::List:
        return drawn([](QPainter& p) {
            for (int y : {2, 7, 12, 17})
                itemRow(p, 1, y, 12);
        });
    case ViewStyle::Table:
        return drawn([](QPainter& p) {
            p.fillRect(1, 2, 18, 3, kInk);
            for (int y : {7, 11, 15})
                itemRow(p, 1, y, 13);
            // The column divider is drawn after the rows, so it crosses their caption lines at x
            // 12.
            p.fillRect(12, 2, 1, 16, kInk);
        });
    case ViewStyle::Thumbnails:
        return drawn([](QPainter& p) {
            for (int x : {1, 11})
                for (int y : {1, 11}) {
                    p.fillRect(x, y, 8, 8, kPicture);
                    p.setPen(kInk);
                    p.drawRect(x, y, 7, 7);
                    p.fillRect(x + 2, y + 4, 4, 2, kItem);
                }
        });
    }
    // A style outside the cases above gets a null icon.
    return {};
}

QIcon diskListIcon()
{
    return drawn([](QPainter& p) {
        p.setPen(kInk);
        p.drawRect(0, 1, 19, 17);
        p.fillRect(7, 2, 1, 16, kInk);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(kItem);
        p.setPen(Qt::NoPen);
        // This draws three round marks, stacked in the narrow part to the left of the divider.
        for (int y : {3, 8, 13})
            p.drawEllipse(QRectF(1.5, y, 4, 4));
    });
}

} // namespace verolith::ui
