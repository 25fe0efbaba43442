#include "ui/Style.h"

#include <QApplication>
#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>

#include <thread>

namespace ui {

namespace {

// A standard icon of a style, read from the style when it is first drawn or
// measured.
class DeferredIcon : public QIconEngine {
public:
    DeferredIcon(const QStyle* style, QStyle::StandardPixmap which)
        : style_(const_cast<QStyle*>(style)), which_(which) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return icon().isNull(); }
    QIconEngine* clone() const override { return new DeferredIcon(*this); }

private:
    const QIcon& icon() {
        if (!read_) {
            waitForIconTheme();
            if (style_) icon_ = style_->standardIcon(which_);
            read_ = true;
        }
        return icon_;
    }

    QPointer<QStyle> style_;
    QStyle::StandardPixmap which_;
    bool read_ = false;
    QIcon icon_;
};

std::jthread iconThemeStart;

// The theme's names are settled here, on the application's thread, where the
// platform's theme may be asked (a desktop's theme plugin is no place for
// another thread); the thread then only reads the theme's files.
void startIconTheme() {
    (void)QIcon::themeName();
    (void)QIcon::themeSearchPaths();
    QIcon::setFallbackThemeName(QIcon::fallbackThemeName());
    iconThemeStart = std::jthread([] {
        // The names the message box looks up for its picture and its OK button.
        for (const char* name : {"dialog-information", "dialog-ok"})
            (void)QIcon::fromTheme(QString::fromLatin1(name)).isNull();
    });
}

class Style : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget) const override {
        if (which == SP_ToolBarHorizontalExtensionButton ||
            which == SP_ToolBarVerticalExtensionButton || which == SP_FileDialogListView)
            return QIcon(new DeferredIcon(baseStyle(), which));
        waitForIconTheme();
        return QProxyStyle::standardIcon(which, option, widget);
    }
    QPixmap standardPixmap(StandardPixmap which, const QStyleOption* option,
                           const QWidget* widget) const override {
        waitForIconTheme();
        return QProxyStyle::standardPixmap(which, option, widget);
    }
};

} // namespace

void installStyle() {
    static bool installed = false;
    if (installed) return;
    QApplication::setStyle(new Style);
    startIconTheme();
    installed = true;
}

void waitForIconTheme() {
    if (iconThemeStart.joinable()) iconThemeStart.join();
}

} // namespace ui
