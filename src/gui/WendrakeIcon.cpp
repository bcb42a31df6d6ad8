#include "gui/WendrakeIcon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace {

// The sides in pixels of the icon's pictures: the sizes of title bars, task bars and menus.
constexpr int IconSides[] = {16, 22, 24, 32, 48, 64, 128, 256};

} // namespace

QIcon WendrakeIcon() {
    // Drawn here rather than through Qt's SVG icon plugin, so the icon needs no plugin at run time.
    QSvgRenderer renderer(QStringLiteral(":/icons/wendrake.svg"));
    QIcon icon;
    if (!renderer.isValid()) {
        return icon; // a null icon: the window manager shows its default one
    }
    for (const int side : IconSides) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
