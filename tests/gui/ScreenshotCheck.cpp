// Checks a screenshot of the window, as scripts/screenshot.sh takes it under Xvfb at a resolution
// and a Qt scale factor: the keypad picture must be its asset scaled once, straight to the device
// pixels it covers, and the framed boxes (the test-number list and both text boxes) must show all
// four edges of their frames. Where each control lies comes from the real form built at the
// program's scale, times the whole device pixel ratio Qt keeps.
// Usage: window-screenshot-check SHOT.png DPI SCALE-FACTOR
// Prints what it checked; exits 1 when a check fails, 2 on a usage error.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "gui/ResultMemo.h"
#include "gui/U_Wendrake.h"

namespace {

int Luminance(QRgb pixel) {
    return (qRed(pixel) * 299 + qGreen(pixel) * 587 + qBlue(pixel) * 114) / 1000;
}

// The control's place in the window, in device pixels.
QRect DeviceRect(const QWidget& form, const QWidget& control, int ratio) {
    const QPoint at = control.mapTo(&form, QPoint(0, 0));
    return QRect(at.x() * ratio, at.y() * ratio, control.width() * ratio, control.height() * ratio);
}

// The picture against the asset scaled once: the mean difference of a channel, and the share of
// pixels that differ by more than a rounding would.
bool CheckPicture(const QImage& shot, QRect place) {
    QImage expected = KeypadImage();
    if (expected.size() != place.size()) {
        expected = expected.scaled(place.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    expected = expected.convertToFormat(QImage::Format_RGB32);
    const QImage shown = shot.copy(place).convertToFormat(QImage::Format_RGB32);
    double total = 0;
    long differing = 0;
    for (int y = 0; y < place.height(); ++y) {
        for (int x = 0; x < place.width(); ++x) {
            const QRgb a = shown.pixel(x, y);
            const QRgb b = expected.pixel(x, y);
            const int difference = std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                                   std::abs(qBlue(a) - qBlue(b));
            total += difference / 3.0;
            differing += difference > 3 * 16 ? 1 : 0;
        }
    }
    const double pixels = double(place.width()) * place.height();
    const double mean = total / pixels;
    const double share = differing / pixels;
    const bool sharp = mean <= 1.0 && share <= 0.002;
    std::printf("%s picture at %d,%d %dx%d: mean difference %.2f, %.2f%% of pixels differ\n",
                sharp ? "ok  " : "FAIL", place.x(), place.y(), place.width(), place.height(), mean,
                share * 100);
    return sharp;
}

// Each edge of a frame, along the middle of its length: within the frame's width from the edge
// some pixel is darker than the panel outside it.
bool CheckFrame(const QImage& shot, const char* name, QRect box, int ratio) {
    struct TEdge {
        const char* Name;
        QPoint Start;   // the outermost pixel at the middle's start
        QPoint Along;   // one step along the edge
        QPoint Inwards; // one step into the box
    };
    const int margin = box.height() / 10;
    const int marginX = box.width() / 10;
    const TEdge edges[] = {
        {"left", {box.left(), box.top() + margin}, {0, 1}, {1, 0}},
        {"top", {box.left() + marginX, box.top()}, {1, 0}, {0, 1}},
        {"right", {box.right(), box.top() + margin}, {0, 1}, {-1, 0}},
        {"bottom", {box.left() + marginX, box.bottom()}, {1, 0}, {0, -1}},
    };
    bool whole = true;
    for (const TEdge& edge : edges) {
        const int length = edge.Along.x() ? box.width() - 2 * marginX : box.height() - 2 * margin;
        // The panel's colour: the lightest pixel of a line just outside, since a neighbour's text
        // (a label's descenders above the list) may come close.
        int panel = 0;
        for (int i = 0; i < length; ++i) {
            const QPoint outside = edge.Start + edge.Along * i - edge.Inwards * (2 * ratio);
            panel = std::max(panel, Luminance(shot.pixel(outside)));
        }
        int missing = 0;
        for (int i = 0; i < length; ++i) {
            const QPoint at = edge.Start + edge.Along * i;
            bool dark = false;
            for (int depth = 0; depth < ratio && !dark; ++depth) {
                dark = Luminance(shot.pixel(at + edge.Inwards * depth)) <= panel - 24;
            }
            missing += dark ? 0 : 1;
        }
        std::printf("%s %s: %s edge %d of %d pixels drawn\n", missing == 0 ? "ok  " : "FAIL", name,
                    edge.Name, length - missing, length);
        whole = whole && missing == 0;
    }
    return whole;
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: window-screenshot-check SHOT.png DPI SCALE-FACTOR\n");
        return 2;
    }
    const QImage shot(QString::fromLocal8Bit(argv[1]));
    const double dpi = std::atof(argv[2]);
    const TScaleSplit split = SplitScaleFactor(std::atof(argv[3]));
    if (shot.isNull() || !(dpi > 0)) {
        std::fprintf(stderr, "window-screenshot-check: no image in %s, or no resolution\n",
                     argv[1]);
        return 2;
    }
    const int ratio = qRound(split.Qt);
    TForm1 form(dpi / DesignPixelsPerInch * split.Form);
    const QSize expectedSize = form.size() * ratio;
    if (shot.size() != expectedSize) {
        std::printf("FAIL window: %dx%d, expected %dx%d\n", shot.width(), shot.height(),
                    expectedSize.width(), expectedSize.height());
        return 1;
    }
    bool ok = CheckPicture(shot, DeviceRect(form, *form.Image1, ratio));
    const std::pair<const char*, const QWidget*> boxes[] = {
        {"ListBox1", form.ListBox1}, {"Memo1", form.Memo1}, {"Memo2", form.Memo2}};
    for (const auto& [name, box] : boxes) {
        ok = CheckFrame(shot, name, DeviceRect(form, *box, ratio), ratio) && ok;
    }
    return ok ? 0 : 1;
}
