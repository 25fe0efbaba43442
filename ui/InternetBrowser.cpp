#include "ui/InternetBrowser.h"

TFormInternetBrowser::TFormInternetBrowser() {
    setObjectName(QStringLiteral("FormInternetBrowser"));
    setWindowTitle(QStringLiteral("FormInternetBrowser"));
}
