// The window's layout: the controls at their scaled design places at two screen resolutions,
// the scale factor split between Qt and the form, the keypad picture made for the screen's
// ratio, and the scroll bars of the help text and the results.
#include "MainWindowFixture.h"

#include <QScrollBar>

#include <cmath>

namespace {

// Lengths of the design, drawn at 120 dpi, at the resolution of a test.
struct TDesignScale {
    double Scale;

    int operator()(int designPixels) const { return qRound(designPixels * Scale); }
    // Edges scale, so a control's far edge is the scaled sum of its near edge and its size.
    QRect Rect(int left, int top, int width, int height) const {
        const TDesignScale& scaled = *this;
        return QRect(QPoint(scaled(left), scaled(top)),
                     QPoint(scaled(left + width) - 1, scaled(top + height) - 1));
    }
};

// Every control of the panel at its scaled design place and font, the phone-mode switch clear
// of them all, and the label and picture that take their own sizes.
void ExpectControlsAtTheirPlaces(const TForm1& form, const TDesignScale& scaled) {
    const std::pair<QWidget*, QRect> placed[] = {
        {form.Label1, scaled.Rect(392, 240, 265, 97)},
        {form.Image1, scaled.Rect(48, 240, 250, 342)},
        {form.GenerateBtn, scaled.Rect(393, 367, 208, 28)},
        {form.Memo2, scaled.Rect(32, 16, 473, 193)},
        {form.WordEdt, scaled.Rect(392, 336, 225, 31)},
        {form.Memo1, scaled.Rect(696, 56, 329, 385)},
        {form.ListBox1, scaled.Rect(392, 448, 241, 153)},
        {form.PhoneModeChk, scaled.Rect(1048, 56, 250, 28)},
    };
    for (const auto& [control, expected] : placed) {
        EXPECT_EQ(control->geometry(), expected) << control->metaObject()->className();
        EXPECT_EQ(control->parentWidget(), form.Panel1);
        EXPECT_EQ(control->font().family(), "Arial");
        EXPECT_EQ(control->font().pixelSize(), scaled(20));
    }
    // The phone-mode switch lies in the free space right of Memo1, clear of every control.
    for (QWidget* control : form.Panel1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control != form.PhoneModeChk) {
            EXPECT_FALSE(control->geometry().intersects(form.PhoneModeChk->geometry()))
                << control->metaObject()->className();
        }
    }
    EXPECT_TRUE(form.Panel1->contentsRect().contains(form.PhoneModeChk->geometry()));
    // Label2 takes the size of its text, which the metric-compatible face keeps at the design's.
    EXPECT_EQ(form.Label2->pos(), QPoint(scaled(392), scaled(424)));
    EXPECT_NEAR(form.Label2->width(), scaled(176), 3);
    EXPECT_NEAR(form.Label2->height(), scaled(23), 2);
    EXPECT_FALSE(form.Image1->pixmap().isNull());
    EXPECT_EQ(form.Image1->pixmap().size(), form.Image1->size());
}

// The window cannot be made so small that a control is cut off.
void ExpectNothingCutOffWhenMadeSmall(TForm1& form, const TDesignScale& scaled) {
    form.resize(100, 100);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.size(), form.minimumSize());
    const QRect inside = form.Panel1->contentsRect();
    for (const QWidget* control : form.Panel1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        EXPECT_TRUE(inside.contains(control->geometry())) << control->metaObject()->className();
    }
    EXPECT_LE(form.StaticText1->sizeHint().width(), form.StaticText1->width());
    EXPECT_EQ(form.StaticText1->height(), scaled(23));
}

// Resizing moves the edges, not the panel's controls.
void ExpectResizeMovesOnlyTheEdges(TForm1& form, const TDesignScale& scaled) {
    const QRect button = form.GenerateBtn->geometry();
    form.resize(scaled(1500), scaled(800));
    QCoreApplication::processEvents();
    EXPECT_EQ(form.StaticText1->geometry(),
              QRect(0, scaled(800) - scaled(23), scaled(1500), scaled(23)));
    EXPECT_EQ(form.Panel1->geometry(), QRect(0, 0, scaled(1500), scaled(800) - scaled(23)));
    EXPECT_EQ(form.GenerateBtn->geometry(), button);
}

class TLayoutTest : public ::testing::TestWithParam<int> {};

TEST_P(TLayoutTest, ControlsLieAtTheirScaledDesignPlaces) {
    const double scale = GetParam() / 120.0;
    const TDesignScale scaled{scale};
    TTestDictionary dictionary;
    TForm1 form(scale);
    form.show();
    EXPECT_EQ(form.size(), QSize(scaled(1362), scaled(640)));
    EXPECT_EQ(form.StaticText1->geometry(),
              QRect(0, scaled(640) - scaled(23), scaled(1362), scaled(23)));
    EXPECT_EQ(form.Panel1->geometry(), QRect(0, 0, scaled(1362), scaled(640) - scaled(23)));
    ExpectControlsAtTheirPlaces(form, scaled);
    EXPECT_EQ(form.font().pixelSize(), scaled(14));
    EXPECT_EQ(form.StaticText1->font().pixelSize(), scaled(17));
    ExpectNothingCutOffWhenMadeSmall(form, scaled);
    ExpectResizeMovesOnlyTheEdges(form, scaled);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, TLayoutTest, ::testing::Values(96, 120),
                         [](const auto& row) { return std::to_string(row.param) + "dpi"; });

// Qt keeps a whole device pixel ratio and the form takes the rest of a scale factor, so nothing
// lies between device pixels; the picture goes from its pixels to the device's in one step.
TEST(TFormTest, ScaleFactorsSplitIntoAWholeRatioAndTheFormsShare) {
    const struct {
        double Factor;
        double Qt;
        double Form;
    } cases[] = {
        {1, 1, 1},         {1.25, 1, 1.25}, {1.5, 2, 0.75}, {2, 2, 1},
        {2.5, 3, 2.5 / 3}, {0.5, 1, 0.5},   {0, 1, 1},      {std::nan(""), 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Factor);
        const TScaleSplit split = SplitScaleFactor(c.Factor);
        EXPECT_EQ(split.Qt, c.Qt);
        EXPECT_DOUBLE_EQ(split.Form, c.Form);
    }

    const QImage& picture = KeypadImage();
    ASSERT_EQ(picture.size(), QSize(250, 342));
    const struct {
        QSize Logical;
        qreal Ratio;
        QSize Device;
    } pixmaps[] = {
        {{250, 342}, 1, {250, 342}},
        {{200, 274}, 2, {400, 548}},
        {{156, 214}, 2, {312, 428}},
    };
    for (const auto& p : pixmaps) {
        SCOPED_TRACE(p.Device.width());
        const QPixmap pixmap = KeypadPixmap(p.Logical, p.Ratio);
        EXPECT_EQ(pixmap.size(), p.Device);
        EXPECT_EQ(pixmap.devicePixelRatio(), p.Ratio);
        const QImage once =
            p.Device == picture.size()
                ? picture
                : picture.scaled(p.Device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_EQ(pixmap.toImage().convertToFormat(QImage::Format_RGB32),
                  once.convertToFormat(QImage::Format_RGB32));
    }
}

// Moved from a screen of device pixel ratio 2 to this one of 1: the picture is made again.
TEST(TFormTest, PictureIsMadeAgainOnAScreenOfAnotherRatio) {
    TForm1 form(1.0);
    form.Image1->setPixmap(KeypadPixmap(form.Image1->size(), 2));
    QEvent moved(QEvent::ScreenChangeInternal);
    QApplication::sendEvent(&form, &moved);
    EXPECT_EQ(form.Image1->pixmap().devicePixelRatio(), 1);
    EXPECT_EQ(form.Image1->pixmap().size(), form.Image1->size());
}

TEST(TFormTest, HelpTextAndLongResultsShowAScrollBar) {
    TTestDictionary dictionary;
    TForm1 form(1.0);
    form.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.Memo2->verticalScrollBar()->isVisible()); // twelve lines, room for about eight
    EXPECT_FALSE(form.Memo1->Editor->verticalScrollBar()->isVisible());
}

} // namespace
