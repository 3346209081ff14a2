/*
 * Adds dotted connecting lines to a tree view through a proxy style. The proxy paints the lines
 * into each branch cell and then hands the cell on to the base style. setTreeLines creates that
 * proxy once per tree and afterwards only switches the lines on or off.
 */
#include "ui/tree_line_style.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTreeView>

namespace verolith::ui {

namespace {

class TreeLineStyle : public QProxyStyle {
public:
    // A style of its own as the base: a proxy owns its base, and the application's
    // style must outlive every tree.
    TreeLineStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    bool lines = true;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_IndicatorBranch && lines) {
            const QRect r = option->rect;
            // This is the centre of the branch cell, where an item's elbow turns.
            const int x = r.left() + r.width() / 2;
            const int y = r.top() + r.height() / 2;
            painter->save();
            QPen pen(option->palette.color(QPalette::Mid));
            pen.setStyle(Qt::DotLine);
            painter->setPen(pen);
            // An item's own cell gets an elbow from the top edge down to the centre and across to
            // the right. With State_Sibling as well, the vertical line runs on to the bottom for
            // the siblings below.
            if (option->state & State_Item) {
                painter->drawLine(x, r.top(), x, y);
                painter->drawLine(x, y, r.right(), y);
            }
            if (option->state & State_Sibling)
                painter->drawLine(x, r.top(), x, r.bottom());
            painter->restore();
        }
        // The base style is called in every case, so its expand arrow lands on top of the lines.
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

} // namespace

void setTreeLines(QTreeView* tree, bool on)
{
    // The proxy is looked up by object name among the tree's direct children, so repeated calls
    // reuse the same one.
    auto* style = static_cast<TreeLineStyle*>(
        tree->findChild<QProxyStyle*>(QStringLiteral("TreeLineStyle"), Qt::FindDirectChildrenOnly));
    if (!style) {
        style = new TreeLineStyle;
        style->setObjectName(QStringLiteral("TreeLineStyle"));
        // The tree owns the proxy and deletes it along with itself.
        style->setParent(tree);
        tree->setStyle(style);
    }
    style->lines = on;
    // The flag is read at paint time, so the viewport is repainted to show the change.
    tree->viewport()->update();
}

} // namespace verolith::ui
