#include "ui/InternetBrowser.h"

#include "base/Errors.h"
#include "base/Files.h"
#include "ui/Choice.h"
#include "ui/Forms.h"
#include "ui/TextCodec.h"
#include "ui/Widgets.h"

#include <QBuffer>
#include <QShowEvent>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

namespace {

const QByteArray kScheme = QByteArrayLiteral("trainer-page");

// W.HTM names no character set, and the engine's guess takes a page without
// Cyrillic bytes for windows-1252. Served through this scheme the page is
// always read, and its form posted, as windows-1251.
class PageSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override {
        try {
            auto* body = new QBuffer(job);
            body->setData(QByteArray::fromStdString(
                base::readWholeFile(ui::pathFromQt(job->requestUrl().path()))));
            job->reply(QByteArrayLiteral("text/html; charset=windows-1251"), body);
        } catch (const base::PlatformError&) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        }
    }
};

} // namespace

void TFormInternetBrowser::registerPageScheme() {
    QWebEngineUrlScheme scheme(kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

TFormInternetBrowser::TFormInternetBrowser() {
    setObjectName(QStringLiteral("FormInternetBrowser"));
    setWindowTitle(QStringLiteral("InternetBrowser"));
    setFont(ui::pixelFont(QStringLiteral("MS Sans Serif"), 11));
    move(188, 114);
    resize(544, 375);

    WebBrowser2 = ui::place<QWebEngineView>(this, "WebBrowser2", 0, 0, 534, 340);
    WebBrowser2->setAccessibleName(QStringLiteral("Страница за изпращане"));
    // The page is local; its form posts to the address on the web.
    WebBrowser2->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls,
                                          true);
    QWebEngineProfile* profile = WebBrowser2->page()->profile();
    if (!profile->urlSchemeHandler(kScheme))
        profile->installUrlSchemeHandler(kScheme, new PageSchemeHandler(profile));
    // Every completed navigation counts, failed ones too (a 204 answer or a
    // refused connection finish with ok == false).
    connect(WebBrowser2, &QWebEngineView::loadFinished, this,
            [this] { WebBrowser2NavigateComplete2(); });
}

void TFormInternetBrowser::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void TFormInternetBrowser::FormShow() {
    setWindowTitle(FormChoice->windowTitle());
    NavigateCount = 0;
    QUrl url;
    url.setScheme(QString::fromLatin1(kScheme));
    url.setPath(ui::pathToQt(base::fullPath(PagePath)));
    WebBrowser2->load(url);
    FormResize();
}

void TFormInternetBrowser::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FormResize();
}

// Sized from the window's outer size, frame and title bar included.
void TFormInternetBrowser::FormResize() {
    const QRect outer = frameGeometry();
    WebBrowser2->resize(std::max(0, outer.width() - 10), std::max(0, outer.height() - 35));
}

void TFormInternetBrowser::WebBrowser2NavigateComplete2() {
    ++NavigateCount;
    if (NavigateCount == 2) close();
}
