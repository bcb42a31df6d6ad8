/*
 * Finds the form's scale on the primary screen and splits an asked factor in two.
 */
#include "gui/WindowScale.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

double ScreenScale() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInch() / DesignPixelsPerInch : 1.0;
}

TScaleSplit SplitScaleFactor(double factor) {
    if (!(factor > 0) || !std::isfinite(factor)) {
        return {}; // Qt ignores such a factor too
    }
    // 2.5 splits into 3 and 0.833..., 0.4 into 1 and 0.4.
    const double whole = std::max(1.0, std::round(factor));
    return {whole, factor / whole};
}
