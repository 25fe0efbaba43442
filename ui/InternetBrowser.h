#pragma once
// The browser window that shows the submission page.
#include <QWidget>

class TFormInternetBrowser : public QWidget {
    Q_OBJECT
public:
    TFormInternetBrowser();
};
