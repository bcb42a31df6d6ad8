// The window's scale: the stored layout is in design pixels of a 120 dpi screen, mapped to the
// primary screen's logical pixels; a scale factor asked of Qt is split into the whole device pixel
// ratio Qt applies and the rest, by which the form scales its layout itself.
#pragma once

// The layout's positions and sizes are pixels on a screen of this many pixels per inch.
inline constexpr double DesignPixelsPerInch = 120.0;
// Logical pixels of the primary screen per design pixel. REQUIRES: a QGuiApplication exists.
double ScreenScale();

// A scale factor asked of Qt (QT_SCALE_FACTOR) as two: the whole device pixel ratio that Qt
// applies, at least 1, and the rest, by which the form scales its layout itself. At a fractional
// device pixel ratio Qt places controls between device pixels, where framed boxes lose edges of
// their frames, and every picture is drawn scaled.
struct TScaleSplit {
    double Qt = 1;
    double Form = 1;
};
TScaleSplit SplitScaleFactor(double factor);
