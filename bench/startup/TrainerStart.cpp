// The trainer as its entry starts it (ui::runWindows: Qt's dialogs, the five
// windows, the main window shown on the bases of the current directory), with
// the probe that reports its progress and answers the direction box with Enter
// as soon as the box is on screen.
#include "StartupProbe.h"

#include "ui/Choice.h"
#include "ui/Forms.h"

#include <memory>

int main(int, char** argv) {
    std::unique_ptr<StartupProbe> probe;
    const int rc = ui::runWindows(argv[0], [&] {
        probe = std::make_unique<StartupProbe>([]() -> QWidget* { return FormChoice; });
    });
    return rc;
}
