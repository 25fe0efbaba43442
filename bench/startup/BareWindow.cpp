// The baseline of the start-up benchmark, as bare as a Qt Widgets window
// comes: a plain QWidget of the main window's size with a label, nothing else
// (no application attributes, no style, no fonts of its own), built in the
// same tree with the same compiler and flags as the trainer. Built with
// BOX_FIRST, it first puts up Qt's information box with the trainer's title
// and text of the start, as the trainer's flow does, and makes the window
// once the box is answered: the least that flow can cost.
#include "StartupProbe.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The probe answers the box; the window is named once it exists.
    QWidget* main = nullptr;
    StartupProbe probe([&main] { return main; });
#ifdef BOX_FIRST
    QMessageBox::information(nullptr, QStringLiteral("Torvik"),
                             QStringLiteral("Въпросите са Английски"), QMessageBox::Ok);
#endif
    QWidget window;
    main = &window;
    window.resize(721, 532);
    auto* label = new QLabel(QStringLiteral("Bare window"), &window);
    label->move(8, 8);
    window.show();
    return QApplication::exec();
}
