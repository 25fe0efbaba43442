#pragma once
// The browser window: shows the submission page W.HTM and closes itself on
// the second completed navigation (normally the answer to the posted form).
#include <QWidget>

#include <cstdint>
#include <string>

class QWebEngineView;

class TFormInternetBrowser : public QWidget {
    Q_OBJECT
public:
    TFormInternetBrowser();

    QWebEngineView* WebBrowser2;
    // Completed navigations since the window was last shown.
    std::uint8_t NavigateCount = 0;
    // The page to show, W.HTM of the current directory as the last UpLoad wrote it.
    std::string PagePath;

    void WebBrowser2NavigateComplete2();

    // The scheme that serves W.HTM as Windows-1251 text; registered before the
    // application object exists.
    static void registerPageScheme();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormShow();
    void FormResize();
};
