#pragma once
// The statistics window. It lives in a module of its own (trainer_statistics,
// beside the executable) that the main window loads when the window is first
// asked for: linked in, its chart library and the OpenGL libraries that come
// with it cost every start-up time and memory.
#include "lesson/Progress.h"
#include "lesson/ScheduleFit.h"

#include <functional>

class QWidget;

namespace ui {

class StatisticsWindow {
public:
    virtual ~StatisticsWindow() = default;
    // The window itself, a top-level widget.
    virtual QWidget* widget() = 0;
    // Shows the figures in place of those shown before.
    virtual void showFigures(const lesson::Figures& figures) = 0;

    // What the learner sets in the window, for the main window to keep.
    struct ScheduleHooks {
        std::function<void(const lesson::ScheduleChoice&)> choose;
        std::function<void(const lesson::fsrs::Parameters&)> keep;
    };
    // The schedule's choice and figures; `histories` for a fit.
    virtual void showSchedule(const lesson::ScheduleChoice& choice,
                              const lesson::ScheduleReport& report,
                              lesson::ReviewHistories histories, ScheduleHooks hooks) = 0;
};

// The module's entry point, looked up by this name.
using MakeStatisticsWindow = StatisticsWindow* (*)();
inline constexpr char kMakeStatisticsWindowSymbol[] = "trainerMakeStatisticsWindow";
inline constexpr char kStatisticsModule[] = "trainer_statistics";

} // namespace ui
