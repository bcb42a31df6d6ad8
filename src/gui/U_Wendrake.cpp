#include "gui/U_Wendrake.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QUrl>

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "dictionary/UDict.h"
#include "gui/ResultMemo.h"
#include "gui/WendrakeIcon.h"
#include "platform/UserInterface.h"
#include "words/WordFinder.h"

TForm1* Form1 = nullptr;

namespace {

const char* const HelpLines[] = {
    "\"Wendrake\" program converts number srings ",
    "into  ords based on standard keypad assignments ",
    "of letters to numbers as illustrated below.  For ",
    "multi-word strings the number \"1\" can be used as a ",
    "word separator.",
    "",
    "The user can enter an arbitrary string to see ",
    "possible translations. Or click the test words ",
    "provided. The program will display sepearate ",
    "\"solutions\" for each combination of multi-word ",
    "strings.",
    "",
};

const char* const TestNumbers[] = {
    "43556", "266472885284667", "226262177548", "78624126315859", "6338196816618837329", "46631364",
};

// The texts that tell the two requests apart: the digit request's, as the stored layout has
// them, and the phone-number mode's.
struct TRequestTexts {
    const char* Prompt;    // Label1
    const char* Button;    // GenerateBtn, its text and its accessible name
    const char* InputName; // WordEdt's accessible name
};
constexpr TRequestTexts DigitRequestTexts{
    "Enter numbers 1 through 9.      (1 is treated as a space character, others ignored)",
    "Generate words", "Numbers to translate"};
constexpr TRequestTexts PhoneRequestTexts{
    "Enter a phone number, such as +1 (800) 356-9377. Words go after the area code.",
    "Find phone words", "Phone number"};

// The stored layout, in design pixels: the client area, the attribution line along its bottom
// edge, the fonts' pixel sizes, and each control's place on Panel1.
constexpr int ClientWidth = 1362;
constexpr int ClientHeight = 640;
constexpr int StaticTextHeight = 23;
constexpr int FormFontPixels = 14;
constexpr int LinkFontPixels = 17;
constexpr int PanelFontPixels = 20;
constexpr TDesignRect Label1Rect{392, 240, 265, 97};
// The keypad picture's place, and its size where the picture does not decode; else the
// picture's own size.
constexpr TDesignRect Image1Rect{48, 240, 250, 342};
// Label2 takes its text's size, so only its place is stored.
constexpr TDesignRect Label2Place{392, 424, 0, 0};
constexpr TDesignRect GenerateBtnRect{393, 367, 208, 28};
constexpr TDesignRect Memo2Rect{32, 16, 473, 193};
constexpr TDesignRect WordEdtRect{392, 336, 225, 31};
constexpr TDesignRect Memo1Rect{696, 56, 329, 385};
constexpr TDesignRect ListBox1Rect{392, 448, 241, 153};
// In the free space right of Memo1, level with its top.
constexpr TDesignRect PhoneModeChkRect{1048, 56, 250, 28};

// The one boundary between the handlers and Qt's event loop: an exception that leaves a handler
// goes to the application's error report and the window carries on. A report that itself fails
// ends the program rather than unwinding through Qt.
template <typename THandler> void Guarded(THandler&& handler) noexcept {
    try {
        handler();
    } catch (const std::exception& error) {
        UserInterface().ReportError(error);
    } catch (...) {
        UserInterface().ReportError(std::runtime_error("An unknown error occurred"));
    }
}

QFont ArialFont(int pixelSize) {
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif); // a metric-compatible face where Arial itself is absent
    font.setPixelSize(pixelSize < 1 ? 1 : pixelSize);
    return font;
}

} // namespace

TForm1::TForm1(double scale, QWidget* parent) : QWidget(parent), Scale(scale) {
    SetUpWindow();
    BuildAttribution();
    BuildPanel();
    BuildResultControls();
    LayOutPanel();
    OrderTabs();
    ConnectHandlers();
    PlaceWindow();
}

// The title, the icon, the background of a dialog and the form's font.
void TForm1::SetUpWindow() {
    setWindowTitle(QStringLiteral("Mirrowen"));
    // The program's start gives every window the icon; a form made without it draws its own.
    if (QGuiApplication::windowIcon().isNull()) {
        setWindowIcon(WendrakeIcon());
    }
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    setPalette(palette);
    setAutoFillBackground(true);
    setFont(ArialFont(Scaled(FormFontPixels)));
}

// The attribution line, a link to the project's web page.
void TForm1::BuildAttribution() {
    StaticText1 = new TStaticText(
        QStringLiteral("Wendrake, by the Wendrake authors: %1").arg(WendrakeWebAddress), this);
    StaticText1->setTextFormat(Qt::PlainText);
    StaticText1->setAlignment(Qt::AlignCenter);
    StaticText1->setCursor(Qt::PointingHandCursor);
    QFont linkFont = ArialFont(Scaled(LinkFontPixels));
    linkFont.setUnderline(true);
    StaticText1->setFont(linkFont);
    QPalette linkPalette = StaticText1->palette();
    linkPalette.setColor(QPalette::WindowText, Qt::blue);
    StaticText1->setPalette(linkPalette);
}

// The panel, and on it the help, the keypad picture and the request's controls.
void TForm1::BuildPanel() {
    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(1);
    Panel1->setFont(ArialFont(Scaled(PanelFontPixels)));

    Label1 = new QLabel(QString::fromLatin1(DigitRequestTexts.Prompt), Panel1);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setWordWrap(true);

    Image1 = new QLabel(Panel1);

    Label2 = new QLabel(QStringLiteral("Test numbers (click)"), Panel1);
    Label2->setTextFormat(Qt::PlainText);

    GenerateBtn = new QPushButton(QString::fromLatin1(DigitRequestTexts.Button), Panel1);
    GenerateBtn->setAutoDefault(false);
    GenerateBtn->setDefault(false);
    GenerateBtn->setAccessibleName(QString::fromLatin1(DigitRequestTexts.Button));

    QStringList helpLines;
    for (const char* line : HelpLines) {
        helpLines << QString::fromLatin1(line);
    }
    Memo2 = new QPlainTextEdit(helpLines.join(QLatin1Char('\n')), Panel1);
    SetUpTextBox(*Memo2);

    WordEdt = new QLineEdit(QStringLiteral("43556"), Panel1);
    WordEdt->setAccessibleName(QString::fromLatin1(DigitRequestTexts.InputName));
}

// The result box, the test numbers and the phone-number mode's switch.
void TForm1::BuildResultControls() {
    Memo1 = new TResultMemo(QStringLiteral("Translations show here"), Panel1);
    for (QWidget* memo : std::initializer_list<QWidget*>{Memo1, Memo1->Editor, Memo1->Viewer}) {
        memo->setAccessibleName(QStringLiteral("Translations"));
    }

    ListBox1 = new QListWidget(Panel1);
    for (const char* number : TestNumbers) {
        ListBox1->addItem(QString::fromLatin1(number));
    }
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setAccessibleName(QStringLiteral("Test numbers"));

    PhoneModeChk = new QCheckBox(QStringLiteral("Phone number mode"), Panel1);
    PhoneModeChk->setToolTip(QStringLiteral(
        "Words in a phone number: type it in any written form, such as +1 (800) 356-9377 or "
        "1-800-FLOWERS. Letters stand for their keys on the standard keypad, Q on 7; digits "
        "that spell no word are kept."));
}

// Every control of the panel at its place in the stored layout.
void TForm1::LayOutPanel() {
    Label1->setGeometry(DesignRect(Label1Rect));
    // The picture sets the control's size; it is scaled with the layout so the keypad keeps its
    // place beside the controls on every screen.
    const QImage& picture = KeypadImage();
    if (picture.isNull()) {
        Image1->setGeometry(DesignRect(Image1Rect));
    } else {
        Image1->setGeometry(
            DesignRect({Image1Rect.Left, Image1Rect.Top, picture.width(), picture.height()}));
        Image1->setPixmap(KeypadPixmap(Image1->size(), devicePixelRatioF()));
    }
    Label2->adjustSize(); // its size is its text's in the panel's font
    Label2->move(Scaled(Label2Place.Left), Scaled(Label2Place.Top));
    GenerateBtn->setGeometry(DesignRect(GenerateBtnRect));
    Memo2->setGeometry(DesignRect(Memo2Rect));
    WordEdt->setGeometry(DesignRect(WordEdtRect));
    Memo1->setGeometry(DesignRect(Memo1Rect));
    ListBox1->setGeometry(DesignRect(ListBox1Rect));
    PhoneModeChk->setGeometry(DesignRect(PhoneModeChkRect));
}

// Tab walks from the button through the text boxes to the list and the switch; the button
// starts with the focus.
void TForm1::OrderTabs() {
    setTabOrder(GenerateBtn, Memo2);
    setTabOrder(Memo2, WordEdt);
    setTabOrder(WordEdt, Memo1);
    setTabOrder(Memo1, ListBox1);
    setTabOrder(ListBox1, PhoneModeChk);
    GenerateBtn->setFocus();
}

// Every handler runs behind the error boundary.
void TForm1::ConnectHandlers() {
    ListBox1->viewport()->installEventFilter(this);
    connect(GenerateBtn, &QPushButton::clicked, this,
            [this] { Guarded([this] { GenerateBtnClick(GenerateBtn); }); });
    connect(WordEdt, &QLineEdit::returnPressed, this,
            [this] { Guarded([this] { GenerateBtnClick(WordEdt); }); });
    connect(ListBox1, &QListWidget::itemSelectionChanged, this,
            [this] { Guarded([this] { ListBox1Click(ListBox1); }); });
    connect(ListBox1, &QAbstractItemView::pressed, this, &TForm1::ListBox1Press);
    connect(StaticText1, &TStaticText::Click, this,
            [this] { Guarded([this] { StaticText1Click(StaticText1); }); });
    connect(PhoneModeChk, &QCheckBox::toggled, this,
            [this] { Guarded([this] { PhoneModeChkClick(PhoneModeChk); }); });
}

// The client area at its scaled size, centred on the primary screen, and the edge controls.
void TForm1::PlaceWindow() {
    const QSize clientSize(Scaled(ClientWidth), Scaled(ClientHeight));
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen) {
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, clientSize,
                                        screen->availableGeometry()));
    } else {
        resize(clientSize);
    }
    setMinimumSize(MinimumClientSize());
    PlaceEdgeControls();
}

// The list reports a press after it has changed the selection, so only a press on the row that
// was already selected is left to run here.
void TForm1::ListBox1Press(const QModelIndex& index) {
    const int row = std::exchange(RowSelectedBeforePress, -1);
    if (index.isValid() && index.row() == row && ListBox1->item(row)->isSelected()) {
        Guarded([this] { ListBox1Click(ListBox1); });
    }
}

TForm1::~TForm1() {
    if (Form1 == this) {
        Form1 = nullptr;
    }
    ReleaseDicForm();
}

int TForm1::Scaled(int designPixels) const {
    return static_cast<int>(std::lround(designPixels * Scale));
}

QRect TForm1::DesignRect(const TDesignRect& rect) const {
    const int x = Scaled(rect.Left);
    const int y = Scaled(rect.Top);
    return QRect(x, y, Scaled(rect.Left + rect.Width) - x, Scaled(rect.Top + rect.Height) - y);
}

bool TForm1::event(QEvent* event) {
    // The load waits until the activation has been delivered in full: the dialogs it may show
    // run their own event loops, which must not start inside Qt's activation handling.
    if (event->type() == QEvent::WindowActivate && !ActivationSeen) {
        ActivationSeen = true;
        QMetaObject::invokeMethod(
            this, [this] { Guarded([this] { FormActivate(this); }); }, Qt::QueuedConnection);
    }
    // On a screen of another device pixel ratio the picture is made again for its pixels.
    if (event->type() == QEvent::ScreenChangeInternal && !Image1->pixmap().isNull() &&
        Image1->pixmap().devicePixelRatio() != devicePixelRatioF()) {
        Image1->setPixmap(KeypadPixmap(Image1->size(), devicePixelRatioF()));
    }
    return QWidget::event(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ListBox1->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
        RowSelectedBeforePress = press->button() == Qt::LeftButton && !selected.isEmpty()
                                     ? ListBox1->row(selected.first())
                                     : -1;
    }
    return QWidget::eventFilter(watched, event);
}

QSize TForm1::MinimumClientSize() const {
    QRect controls;
    for (const QWidget* control : Panel1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        controls |= control->geometry();
    }
    const int frame = Panel1->frameWidth();
    const int width = std::max(controls.right() + 1 + frame, StaticText1->sizeHint().width());
    return QSize(width, controls.bottom() + 1 + frame + Scaled(StaticTextHeight));
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceEdgeControls();
}

void TForm1::PlaceEdgeControls() {
    const int textHeight = Scaled(StaticTextHeight);
    StaticText1->setGeometry(0, height() - textHeight, width(), textHeight);
    Panel1->setGeometry(0, 0, width(), height() - textHeight);
}

void TForm1::FormActivate([[maybe_unused]] QObject* Sender) {
    MainDictionary->OpenLargeDictionary();
}

void TForm1::GenerateBtnClick([[maybe_unused]] QObject* Sender) {
    const QByteArray inputText = WordEdt->text().toLocal8Bit();
    const std::string_view input(inputText.constData(), inputText.size());
    try {
        if (PhoneModeChk->isChecked()) {
            RunPhoneRequest(PhoneFinder.For(*MainDictionary), input, *Memo1);
        } else {
            RunRequest(*MainDictionary, input, *Memo1);
        }
    } catch (...) {
        Memo1->Clear(); // no half result, and its memory back before the error is shown
        throw;
    }
    Memo1->Show();
}

void TForm1::ListBox1Click(QObject* Sender) {
    const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
    if (selected.isEmpty()) {
        return;
    }
    WordEdt->setText(selected.first()->text());
    GenerateBtnClick(Sender);
}

void TForm1::StaticText1Click([[maybe_unused]] QObject* Sender) {
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(WendrakeWebAddress)));
}

void TForm1::PhoneModeChkClick([[maybe_unused]] QObject* Sender) {
    const TRequestTexts& texts = PhoneModeChk->isChecked() ? PhoneRequestTexts : DigitRequestTexts;
    Label1->setText(QString::fromLatin1(texts.Prompt));
    GenerateBtn->setText(QString::fromLatin1(texts.Button));
    GenerateBtn->setAccessibleName(QString::fromLatin1(texts.Button));
    WordEdt->setAccessibleName(QString::fromLatin1(texts.InputName));
    Memo1->Clear();
    Memo1->Show();
}
