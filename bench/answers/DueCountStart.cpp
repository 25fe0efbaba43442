// The trainer as its entry starts it (the five windows, the main window shown
// on the bases of the current directory, the start-up message box answered
// silently), for the benchmark of a start on a long answers log. It tells the
// benchmark on standard output: "painted" once the first paint of the main
// window has been flushed to the screen, "idle" when the event loop first
// waits with the due count shown. It then waits for a line on standard input
// (the benchmark has read the memory figures by then), ends the windows and
// the process.
#include "../SilentDialogs.h"

#include "ui/Choice.h"
#include "ui/Dialogs.h"
#include "ui/Forms.h"
#include "ui/Widgets.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

void report(const char* what) {
    std::fputs(what, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

class DueCountProbe : public QObject {
public:
    DueCountProbe() { QCoreApplication::instance()->installEventFilter(this); }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (!painted_ && event->type() == QEvent::Paint && object->isWidgetType() &&
            static_cast<QWidget*>(object)->window() == FormChoice) {
            painted_ = true;
            // Runs once the paint that began here has been flushed.
            QTimer::singleShot(0, this, [this] {
                report("painted");
                connect(QAbstractEventDispatcher::instance(),
                        &QAbstractEventDispatcher::aboutToBlock, this, [] {
                            if (FormChoice->LabelDue->text().isEmpty()) return;
                            report("idle");
                            char line[16];
                            (void)std::fgets(line, sizeof line, stdin);
                            // The windows end as at a close, so the copy of the
                            // schedules being saved is whole for the next start.
                            ui::destroyForms();
                            std::_Exit(0);
                        });
            });
        }
        return false;
    }

private:
    bool painted_ = false;
};

} // namespace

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
    DueCountProbe probe;
    FormChoice->show();
    return QApplication::exec();
}
