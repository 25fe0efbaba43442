// The trainer as its entry starts it (the five windows, the main window
// shown on the bases of the current directory), with the start-up message box
// answered silently, for the start-up benchmark.
#include "../SilentDialogs.h"
#include "StartupProbe.h"

#include "ui/Choice.h"
#include "ui/Dialogs.h"
#include "ui/Forms.h"
#include "ui/Widgets.h"

#include <QApplication>

int main(int argc, char** argv) {
    ui::prepareWebEngine();
    ui::FontStart fonts;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Torvik"));
    ui::loadQtTranslation();
    benchutil::SilentDialogs dialogs;
    ui::setDialogs(&dialogs);
    fonts.wait();
    ui::createForms();
    StartupProbe probe(FormChoice);
    FormChoice->show();
    return QApplication::exec();
}
