// The main window: TForm1's constructor only wires things up (it builds the controls, lays them
// out at their places in the stored layout, scaled from its design resolution, and connects the
// handlers), and its thin handlers join the controls to the dictionary and the word finder.
// Form1 is the program's one main window; the dictionary's dialog form dies with it.
#pragma once

#include <QRect>
#include <QWidget>

// The window's scale and its keypad picture, which the form's users make and check with it.
#include "gui/KeypadPicture.h"
#include "gui/PhoneRequest.h"
#include "gui/StaticText.h"
#include "gui/WindowScale.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QModelIndex;
class QPlainTextEdit;
class QPushButton;
class TResultMemo;

// The project's web page, named by the attribution line and opened by a click on it.
inline constexpr char WendrakeWebAddress[] = "https://wendrake.example.org/";

// A rectangle of the stored layout, in design pixels.
struct TDesignRect {
    int Left;
    int Top;
    int Width;
    int Height;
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
    // phone number, Memo1 shows its ranked renderings, and Label1, GenerateBtn and WordEdt say
    // so. Its state is never stored.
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
    // Puts the texts of the mode now in force on the prompt, the button and the edit box, and
    // clears Memo1, whose result was the other mode's.
    void PhoneModeChkClick(QObject* Sender);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The steps of the constructor, in order. The controls are made in the order of the fields
    // above, which is also their order for the tab key's neighbours and the screen readers.
    void SetUpWindow();
    void BuildAttribution();
    void BuildPanel();
    void BuildResultControls();
    void LayOutPanel();
    void OrderTabs();
    void ConnectHandlers();
    void PlaceWindow();

    // Runs ListBox1's test number again for a press on the row that was already selected, where
    // the selection does not change.
    void ListBox1Press(const QModelIndex& index);

    // A rectangle of the stored layout in this form's pixels. Edges are scaled, not sizes, so
    // controls that touch in the layout still touch after scaling.
    QRect DesignRect(const TDesignRect& rect) const;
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
