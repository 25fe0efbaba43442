#pragma once
// The statistics window: the figures of the learner's progress (computed in
// the core, lesson/Progress.h) as charts and a table. Built into the module
// trainer_statistics; the program knows it through ui/StatisticsWindow.h.
#include "lesson/Progress.h"
#include "ui/StatisticsWindow.h"

#include <QWidget>

class QChartView;
class QLabel;
class QTableWidget;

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

    QWidget* widget() override { return this; }
    void showFigures(const lesson::Figures& figures) override;

private:
    void showSummary(const lesson::Figures& figures);
    void showLastDays(const lesson::Figures& figures);
    void showDue(const lesson::Figures& figures);
    void showCounters(const lesson::Figures& figures);
    void showHardest(const lesson::Figures& figures);
};
