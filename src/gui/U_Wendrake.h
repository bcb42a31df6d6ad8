// The main window: TForm1 creates every control at its place in the stored layout, scaled from
// its design resolution, and its handlers join the controls to the dictionary and the word
// finder. Form1 is the program's one main window; the dictionary's dialog form dies with it.
#pragma once

#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QRect>
#include <QWidget>

#include "PhoneRequest.h"

class QCheckBox;
class QFrame;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TResultMemo;

// The project's web page, named by the attribution line and opened by a click on it.
inline constexpr char WendrakeWebAddress[] = "https://wendrake.example.org/";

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

// The keypad picture, decoded from the embedded JPEG by the first call (the program makes it at
// start) and shared by every later call; a null image when the asset does not decode.
const QImage& KeypadImage();

// The keypad picture for a control of logicalSize on a screen of devicePixelRatio: scaled once,
// from its own pixels straight to the device pixels the control covers (none when they are the
// same), and marked with the ratio so it is drawn pixel for pixel. Null when the picture is.
QPixmap KeypadPixmap(QSize logicalSize, qreal devicePixelRatio);

// The program's icon, drawn from the embedded wendrake.svg at the sizes desktops ask for.
QIcon WendrakeIcon();

// A static text that reports a left-button click released over it, as a link does.
class TStaticText : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

signals:
    void Click();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class TForm1 : public QWidget {
    Q_OBJECT

public:
    // Builds the window with every design pixel mapped to scale logical pixels.
    explicit TForm1(double scale = ScreenScale(), QWidget* parent = nullptr);
    ~TForm1() override;

    // Owned by the form, in the order of creation; the last nine lie on Panel1.
    TStaticText* StaticText1;
    QFrame* Panel1;
    QLabel* Label1;
    QLabel* Image1;
    QLabel* Label2;
    QPushButton* GenerateBtn;
    QPlainTextEdit* Memo2;
    QLineEdit* WordEdt;
    TResultMemo* Memo1; // a line sink: requests show their lines through it
    QListWidget* ListBox1;
    // Off at each start: the request of GenerateBtn is the word finder's. On: WordEdt holds a
    // phone number and Memo1 shows its ranked renderings. Its state is never stored.
    QCheckBox* PhoneModeChk;

    // The handlers. REQUIRES: MainDictionary is set. They may throw; the form calls them only
    // through its error boundary, which shows the application's error report.
    // Opens the large dictionary; runs once, after the window's first activation.
    void FormActivate(QObject* Sender);
    // Runs the request in WordEdt and shows its lines in Memo1: the word finder's, or in
    // phone-number mode the phone-number finder's.
    void GenerateBtnClick(QObject* Sender);
    // Copies the selected test number into WordEdt and runs it; nothing when none is selected.
    void ListBox1Click(QObject* Sender);
    // Hands the web address to the desktop's handler; the outcome is not looked at.
    void StaticText1Click(QObject* Sender);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // A rectangle of the stored layout in this form's pixels. Edges are scaled, not sizes, so
    // controls that touch in the layout still touch after scaling.
    QRect DesignRect(int left, int top, int width, int height) const;
    int Scaled(int designPixels) const;
    // The attribution line along the bottom edge, the panel over the rest of the client area.
    void PlaceEdgeControls();

    // The smallest client area that shows every control of the panel and the attribution line
    // whole.
    QSize MinimumClientSize() const;

    double Scale;
    bool ActivationSeen = false;
    // The row that was selected when the left button last went down on the list, or -1: a press
    // on that same row changes no selection, so it runs the test number again itself.
    int RowSelectedBeforePress = -1;
    TPhoneFinderCache PhoneFinder;
};

// The program's main window, set by the program's start; null before and after its life.
extern TForm1* Form1;
