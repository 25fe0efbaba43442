#pragma once
// Small widget helpers the windows share: key-press and leave handlers on edit
// boxes, fonts by character height, label colours, absolute placement.
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QString>

#include <functional>
#include <string>
#include <string_view>
#include <thread>

class QWidget;

namespace ui {

// A single-line edit box that hands every typed character key to `onKeyPress`
// first (return true to swallow the key), and reports leaving the box for
// another control of the same window through `onExit`.
class KeyLineEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
    std::function<bool(QChar key)> onKeyPress;
    std::function<void()> onExit;
    std::function<void()> onClick;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

// An edit box for texts of any length. Qt's edit box lays out its whole text
// on every change and every paint (5 MB take 0.4 s each time), so this one
// shows a stretch of at most kShownLength characters around the cursor and
// keeps the text before and after it aside; the stretch follows the cursor,
// and Home and End go to the ends of the whole text. A text that fits is
// shown whole, as in any edit box.
class LongLineEdit : public KeyLineEdit {
    Q_OBJECT
public:
    static constexpr qsizetype kShownLength = 20000;

    explicit LongLineEdit(QWidget* parent = nullptr);
    explicit LongLineEdit(const QString& text, QWidget* parent = nullptr);

    // text() is the shown stretch; wholeText() all of the text.
    QString wholeText() const { return head() + text() + tail(); }
    // Replaces the whole text, the cursor at `cursor` of it (-1: at the end).
    void setWholeText(const QString& text, qsizetype cursor = -1);
    // The same for a Windows-1251 text, the cursor at its end: only the shown
    // stretch is converted now, the text before it when it is asked for. A
    // text longer than a stretch shows its last kQuickLength characters (far
    // more than the box's width) until the box takes the focus or its cursor
    // moves; then it gets the usual stretch.
    void setWholeCp1251(std::string_view text);
    static constexpr qsizetype kQuickLength = 1000;
    // As in any edit box, setText() replaces the whole text.
    void setText(const QString& text) { setWholeText(text); }
    qsizetype wholeCursorPosition() const { return headLength() + cursorPosition(); }
    qsizetype wholeLength() const { return headLength() + text().size() + tailLength(); }
    // The characters before and after the shown stretch.
    qsizetype headLength() const {
        return head_.size() + static_cast<qsizetype>(headCp1251_.size());
    }
    qsizetype tailLength() const { return tail_.size(); }

signals:
    // The user changed the text; `text` is the whole text.
    void wholeTextEdited(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void showAround(const QString& whole, qsizetype cursor);
    void followCursor();

    const QString& head() const;
    const QString& tail() const { return tail_; }

    // The text before the shown stretch: as text, or as Windows-1251 bytes
    // not converted yet (then head_ is empty).
    mutable QString head_;
    mutable std::string headCp1251_;
    QString tail_; // the text after the stretch
    bool moving_ = false;
    bool followPending_ = false;
    bool quick_ = false; // the short stretch of setWholeCp1251 is shown
};

// A label that reports double clicks.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    std::function<void()> onDoubleClick;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// The character typed by a key event as the program's key handlers see it:
// Enter is 13, Esc 27, Backspace 8, Tab 9; 0 for keys that type nothing.
QChar keyChar(const QKeyEvent* event);

// Fontconfig's start, on a thread of its own: reading its configuration and
// font caches takes several milliseconds, and the windows' first font needs
// them. Made before the application connects to the display, it has them read
// by the time the first window is made; wait() joins it, as does the end.
class FontStart {
public:
    FontStart();
    ~FontStart();
    FontStart(const FontStart&) = delete;
    FontStart& operator=(const FontStart&) = delete;
    void wait();

private:
    std::thread thread_;
};

// A font of `family` (or of the installed family that stands in for it) at a
// character height of `pixels`.
QFont pixelFont(const QString& family, int pixels);
// A font whose characters all have the same width, for lists that line up.
QFont fixedFont(int pixels);

// Sets the largest font of `family` up to `pixels` in which every one of `texts`
// fits into the label's width: the fonts of this platform are wider than the
// ones the window was laid out for.
void fitLabelFont(QLabel* label, const QString& family, int pixels, const QStringList& texts);

// Sets the text of a label whose right edge stays at `right` as the text grows:
// its box is at least `minWidth` wide and reaches to the left as far as the
// text needs, up to `leftmost`; a text wider than that room gets a smaller
// font of `family`, down from `pixels`.
void setTextGrowingLeft(QLabel* label, const QString& text, int right, int minWidth, int leftmost,
                        const QString& family, int pixels);

void setLabelColor(QLabel* label, const QColor& color);
QColor labelColor(const QLabel* label);

inline constexpr QColor kLime{0, 255, 0};
inline constexpr QColor kYellow{255, 255, 0};
inline constexpr QColor kMoneyGreen{192, 220, 192};
inline constexpr QColor kAqua{0, 255, 255};

// A menu caption with `letter`, its first occurrence, marked as the caption's
// mnemonic: Alt and the letter on the menu bar, the letter alone in an open
// menu, run it, and the letter is drawn underlined. The caption reads as before
// with the marks taken out (plainCaption).
QString withMnemonic(std::string_view caption, QChar letter);
QString plainCaption(const QString& caption);

// Shows a window modally and returns when it has been hidden again.
void showModal(QWidget* window);

// Creates a child with its given name and box.
template <typename W, typename... Args>
W* place(QWidget* parent, const char* name, int left, int top, int width, int height,
         Args&&... args) {
    auto* w = new W(std::forward<Args>(args)..., parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(left, top, width, height);
    return w;
}

} // namespace ui
