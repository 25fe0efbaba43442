// The baseline of the start-up benchmark, as bare as a Qt Widgets window
// comes: a plain QWidget of the main window's size with a label, nothing else
// (no application attributes, no style, no fonts of its own), built in the
// same tree with the same compiler and flags as the trainer.
#include "StartupProbe.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(721, 532);
    auto* label = new QLabel(QStringLiteral("Bare window"), &window);
    label->move(8, 8);
    StartupProbe probe([&window]() -> QWidget* { return &window; });
    window.show();
    return QApplication::exec();
}
