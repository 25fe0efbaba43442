#pragma once
// The statistics window: the figures of the learner's progress (computed in
// the core, lesson/Progress.h) as charts and a table. Built into the module
// trainer_statistics; the program knows it through ui/StatisticsWindow.h.
#include "lesson/Progress.h"
#include "ui/StatisticsWindow.h"

#include <QWidget>

#include <atomic>
#include <memory>
#include <thread>

class QChartView;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTimer;

class TFormStatistics : public QWidget, public ui::StatisticsWindow {
    Q_OBJECT
public:
    TFormStatistics();

    // Esc and Ctrl+W close the window. Each chart's accessible name is its
    // title, its accessible description its figures.
    // The charts, in their places: answers and lessons of the last weeks, the
    // share of right first answers, the records due in the next days, the
    // records by counter value.
    QChartView* ChartAnswers;
    QChartView* ChartLessons;
    QChartView* ChartRightFirst;
    QChartView* ChartDue;
    QChartView* ChartCounters;
    QLabel* LabelSummary;
    QLabel* LabelHardest;
    QLabel* LabelHardestOrder; // what the hardest records are ranked by
    QTableWidget* GridHardest;
    // The schedule: the scheduler, the desired retention, the figures of the
    // three schedulers on the held-out reviews, and the fit with its progress.
    QComboBox* ComboScheduler;
    QDoubleSpinBox* SpinRetention;
    QTableWidget* GridSchedulers;
    QLabel* LabelSchedule;
    QPushButton* ButtonFit;
    QPushButton* ButtonCancelFit;
    QProgressBar* ProgressFit;
    QLabel* LabelFit;

    ~TFormStatistics() override;
    QWidget* widget() override { return this; }
    void showFigures(const lesson::Figures& figures) override;
    void showSchedule(const lesson::ScheduleChoice& choice, const lesson::ScheduleReport& report,
                      lesson::ReviewHistories histories, ScheduleHooks hooks) override;

private:
    void showSummary(const lesson::Figures& figures);
    void showLastDays(const lesson::Figures& figures);
    void showDue(const lesson::Figures& figures);
    void showCounters(const lesson::Figures& figures);
    void showHardest(const lesson::Figures& figures);
    void showScheduleFigures();
    void SchedulerChange();
    void ButtonFitClick();
    void ButtonCancelFitClick();
    void fitTick();
    void stopFit();

    lesson::Figures figures_;
    lesson::ScheduleReport report_;
    lesson::ReviewHistories histories_;
    ScheduleHooks hooks_;
    bool showing_ = false; // the controls are being filled, not changed by the learner
    // The fit's thread and what it shares with the window.
    std::unique_ptr<lesson::FitProgress> fitProgress_;
    std::optional<lesson::FitResult> fitResult_;
    std::thread fitThread_;
    std::atomic<bool> fitDone_{false};
    QTimer* fitTimer_;
};
