#pragma once
// Tells the benchmark that starts this process how far the start-up has come,
// each line an event and the CLOCK_MONOTONIC time it happened at, in
// nanoseconds (the benchmark's clock is the same):
//   "first T"    the first window of the process has been painted and flushed
//                to the screen (the trainer's direction box, the bare window);
//   "answered T" the probe pressed Enter in a window other than the main
//                window (a message box) once that window was on screen; for a
//                box that is the first window, T - first is the time it waited
//                for its key, and handling the key counts after T;
//   "painted T"  the first paint of the main window has been flushed;
//   "idle T"     the event loop then first waits with nothing to do.
// After "idle" the process waits for a line on standard input (the benchmark
// has read the memory figures by then) and ends at once.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>

class StartupProbe : public QObject {
public:
    // `mainWindow` names the main window once it exists (nothing before).
    explicit StartupProbe(std::function<QWidget*()> mainWindow)
        : mainWindow_(std::move(mainWindow)) {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() != QEvent::Paint || !object->isWidgetType()) return false;
        QWidget* window = static_cast<QWidget*>(object)->window();
        if (!firstReported_) {
            firstReported_ = true;
            // Runs once the paint that began here has been flushed.
            QTimer::singleShot(0, this, [] { report("first", now()); });
        }
        QWidget* main = mainWindow_();
        if (window != main && !answered_.contains(window)) {
            answered_.insert(window);
            // A box that waits for a key gets Enter through its window, as
            // the window system brings a key, once its paint is on screen.
            QPointer<QWidget> box(window);
            QTimer::singleShot(0, this, [box] {
                if (!box || !box->windowHandle()) return;
                report("answered", now());
                for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
                    QCoreApplication::postEvent(
                        box->windowHandle(),
                        new QKeyEvent(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")));
            });
        }
        if (!painted_ && main && window == main) {
            painted_ = true;
            QTimer::singleShot(0, this, [this] {
                report("painted", now());
                connect(QAbstractEventDispatcher::instance(),
                        &QAbstractEventDispatcher::aboutToBlock, this, [] {
                            report("idle", now());
                            char line[16];
                            (void)std::fgets(line, sizeof line, stdin);
                            std::_Exit(0);
                        });
            });
        }
        return false;
    }

private:
    static long long now() {
        timespec t{};
        ::clock_gettime(CLOCK_MONOTONIC, &t);
        return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
    }
    static void report(const char* what, long long at) {
        std::fprintf(stdout, "%s %lld\n", what, at);
        std::fflush(stdout);
    }

    std::function<QWidget*()> mainWindow_;
    QSet<QWidget*> answered_;
    bool firstReported_ = false;
    bool painted_ = false;
};
