#include "ui/Widgets.h"

#include "ui/TextCodec.h"

#include <QEventLoop>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaMethod>
#include <QMouseEvent>

#include <fontconfig/fontconfig.h>

#include <algorithm>

namespace ui {

QChar keyChar(const QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(13);
    case Qt::Key_Escape:
        return QChar(27);
    case Qt::Key_Backspace:
        return QChar(8);
    case Qt::Key_Tab:
        return QChar(9);
    default:
        break;
    }
    const QString text = event->text();
    return text.isEmpty() ? QChar(0) : text.at(0);
}

void KeyLineEdit::keyPressEvent(QKeyEvent* event) {
    const QChar key = keyChar(event);
    if (!key.isNull() && onKeyPress && onKeyPress(key)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void KeyLineEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Only a move to another control counts, not a message box or another
    // window taking the activation.
    const auto r = event->reason();
    if (onExit && r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason) onExit();
}

void KeyLineEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    if (onClick) onClick();
}

LongLineEdit::LongLineEdit(QWidget* parent) : LongLineEdit(QString(), parent) {}

LongLineEdit::LongLineEdit(const QString& text, QWidget* parent) : KeyLineEdit(text, parent) {
    // The whole text is put together only for a listener: it may be megabytes.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (isSignalConnected(QMetaMethod::fromSignal(&LongLineEdit::wholeTextEdited)))
            emit wholeTextEdited(wholeText());
    });
    connect(this, &QLineEdit::cursorPositionChanged, this, [this] {
        if (moving_ || followPending_) return;
        // After the key or the edit that moved it, never inside it.
        followPending_ = true;
        QMetaObject::invokeMethod(
            this, [this] { followCursor(); }, Qt::QueuedConnection);
    });
}

void LongLineEdit::setWholeText(const QString& text, qsizetype cursor) {
    showAround(text, cursor < 0 ? text.size() : std::min(cursor, text.size()));
}

const QString& LongLineEdit::head() const {
    if (!headCp1251_.empty()) {
        head_ = toQt(headCp1251_);
        headCp1251_ = std::string();
    }
    return head_;
}

void LongLineEdit::setWholeCp1251(std::string_view text) {
    // As showAround with the cursor at the end, one byte a character, but a
    // short stretch: the box may be given a text on every key typed elsewhere,
    // and it lays out all of its stretch each time.
    const std::size_t n = text.size();
    quick_ = n > kShownLength;
    const std::size_t begin = quick_ ? n - static_cast<std::size_t>(kQuickLength) : 0;
    moving_ = true;
    head_.clear();
    headCp1251_.assign(text.substr(0, begin));
    tail_.clear();
    const QString shown = toQt(text.substr(begin));
    QLineEdit::setText(shown);
    setCursorPosition(static_cast<int>(shown.size()));
    moving_ = false;
}

void LongLineEdit::showAround(const QString& whole, qsizetype cursor) {
    const qsizetype n = whole.size();
    qsizetype begin = 0;
    qsizetype end = n;
    if (n > kShownLength) {
        begin = std::clamp<qsizetype>(cursor - kShownLength / 2, 0, n - kShownLength);
        end = begin + kShownLength;
        // A character outside the BMP stays on one side.
        if (begin > 0 && whole.at(begin).isLowSurrogate()) --begin;
        if (end < n && whole.at(end).isLowSurrogate()) ++end;
    }
    moving_ = true;
    quick_ = false;
    headCp1251_.clear();
    head_ = whole.left(begin);
    tail_ = whole.mid(end);
    QLineEdit::setText(whole.mid(begin, end - begin));
    setCursorPosition(static_cast<int>(cursor - begin));
    moving_ = false;
}

// The stretch moves when the cursor comes near one of its ends with text
// beyond it, or when the user made it too long (a huge paste); a selection
// stays as it is.
void LongLineEdit::followCursor() {
    followPending_ = false;
    if (hasSelectedText()) return;
    constexpr qsizetype margin = kShownLength / 10;
    const qsizetype at = cursorPosition();
    if (quick_ || (at < margin && headLength() > 0) ||
        (text().size() - at < margin && !tail_.isEmpty()) || text().size() > 2 * kShownLength)
        showAround(wholeText(), wholeCursorPosition());
}

void LongLineEdit::keyPressEvent(QKeyEvent* event) {
    const bool plain = !(event->modifiers() & Qt::ShiftModifier);
    if (plain && (event->key() == Qt::Key_Home || event->key() == Qt::Key_End) &&
        (headLength() > 0 || !tail_.isEmpty())) {
        const QString whole = wholeText();
        showAround(whole, event->key() == Qt::Key_Home ? 0 : whole.size());
        event->accept();
        return;
    }
    KeyLineEdit::keyPressEvent(event);
}

// The box is about to be used: it shows the usual stretch before the focus
// (by Tab, which marks the text, or by a click) comes to it.
void LongLineEdit::focusInEvent(QFocusEvent* event) {
    if (quick_) showAround(wholeText(), wholeCursorPosition());
    KeyLineEdit::focusInEvent(event);
}

void ClickLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    QLabel::mouseDoubleClickEvent(event);
    if (onDoubleClick) onDoubleClick();
}

namespace {

class HideWatcher : public QObject {
public:
    explicit HideWatcher(QEventLoop& loop) : loop_(loop) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide) loop_.quit();
        return false;
    }

private:
    QEventLoop& loop_;
};

} // namespace

void showModal(QWidget* window) {
    QEventLoop loop;
    HideWatcher watcher(loop);
    window->installEventFilter(&watcher);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    if (window->isVisible()) loop.exec();
    window->removeEventFilter(&watcher);
    window->setWindowModality(Qt::NonModal);
}

namespace {

// The installed family that font matching settles on for `family` (the windows
// were laid out in the families of another platform), found once per family: a
// font asked for by a family that is not installed has the font database search
// the substitutes again for every size and every script it is used in.
const QString& installedFamily(const QString& family) {
    // Matching builds a font engine for the font asked: it is asked as the
    // windows' fonts are, by family and pixel size alone, at a size that the
    // main window draws each of its families in, so the look-up adds no engine
    // of its own.
    constexpr int kMatchedPixels = 13;
    static QHash<QString, QString> installed;
    auto it = installed.constFind(family);
    if (it == installed.constEnd()) {
        QFont probe(family);
        probe.setPixelSize(kMatchedPixels);
        // Without the foundry that a family found in several foundries carries.
        QString name = QFontInfo(probe).family();
        if (const auto bracket = name.indexOf(QStringLiteral(" [")); bracket > 0)
            name.truncate(bracket);
        it = installed.insert(family, name);
    }
    return *it;
}

} // namespace

FontStart::FontStart() : thread_([] { FcInit(); }) {}

FontStart::~FontStart() {
    wait();
}

void FontStart::wait() {
    if (thread_.joinable()) thread_.join();
}

QFont pixelFont(const QString& family, int pixels) {
    QFont font(installedFamily(family));
    font.setPixelSize(pixels);
    return font;
}

// The font names the installed family and nothing else, as the other fonts
// do: a style hint would pass on to the children of a window in this font and
// give their fonts engines of their own.
QFont fixedFont(int pixels) {
    // The system's name for it is an alias that covers the Latin letters only.
    return pixelFont(QFontDatabase::systemFont(QFontDatabase::FixedFont).family(), pixels);
}

void fitLabelFont(QLabel* label, const QString& family, int pixels, const QStringList& texts) {
    constexpr int kSmallest = 7;
    QFont font = pixelFont(family, pixels);
    const int room = label->width() - 2;
    auto fits = [&](int size) {
        font.setPixelSize(size);
        const QFontMetrics metrics(font);
        for (const QString& text : texts)
            if (metrics.horizontalAdvance(text) > room) return false;
        return true;
    };
    // Each size measured costs a font engine; widths grow about in step with
    // the size, so the search starts at the size scaled to the room.
    if (!fits(pixels)) {
        const QFontMetrics metrics(pixelFont(family, pixels));
        int widest = 1;
        for (const QString& text : texts)
            widest = std::max(widest, metrics.horizontalAdvance(text));
        int size = std::clamp(pixels * room / widest, kSmallest, pixels - 1);
        while (size < pixels - 1 && fits(size + 1))
            ++size;
        while (size > kSmallest && !fits(size))
            --size;
        font.setPixelSize(size);
    }
    label->setFont(font);
}

void setTextGrowingLeft(QLabel* label, const QString& text, int right, int minWidth, int leftmost,
                        const QString& family, int pixels) {
    constexpr int kSmallest = 7;
    constexpr int kMargin = 2;
    QFont font = pixelFont(family, pixels);
    const int room = right - leftmost;
    int needed = QFontMetrics(font).horizontalAdvance(text) + kMargin;
    while (needed > room && font.pixelSize() > kSmallest) {
        font.setPixelSize(font.pixelSize() - 1);
        needed = QFontMetrics(font).horizontalAdvance(text) + kMargin;
    }
    const int left = std::max(leftmost, right - std::max(minWidth, needed));
    if (label->font() != font) label->setFont(font);
    label->setGeometry(left, label->y(), right - left, label->height());
    label->setText(text);
}

QString withMnemonic(std::string_view caption, QChar letter) {
    QString text = QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size()));
    text.replace(u'&', QStringLiteral("&&"));
    const qsizetype at = text.indexOf(letter);
    if (at >= 0) text.insert(at, u'&');
    return text;
}

QString plainCaption(const QString& caption) {
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && ++i == caption.size()) break;
        text += caption[i];
    }
    return text;
}

void setLabelColor(QLabel* label, const QColor& color) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, color);
    label->setPalette(pal);
    label->setAutoFillBackground(true);
}

QColor labelColor(const QLabel* label) {
    return label->palette().color(QPalette::Window);
}

} // namespace ui
