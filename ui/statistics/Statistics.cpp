#include "ui/statistics/Statistics.h"

#include "base/Messages.h"
#include "lesson/Calendar.h"
#include "ui/TextCodec.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QProgressBar>
#include <QPushButton>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <utility>

using ui::qs;

namespace {

// Bar and line colours, fixed so the charts read the same every time.
const QColor kAnswersColor{52, 101, 164};
const QColor kHistoryColor{150, 150, 150};
const QColor kLessonsColor{78, 154, 6};
const QColor kRightColor{204, 0, 0};
const QColor kEnglishColor{52, 101, 164};
const QColor kBulgarianColor{245, 121, 0};

QChartView* chartView(QWidget* parent, const char* name) {
    auto* view = new QChartView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setRenderHint(QPainter::Antialiasing, false);
    view->setMinimumSize(360, 200);
    return view;
}

// A button as wide as its caption with a line's height of room on each side:
// the style's own size leaves a long caption touching the frame.
void giveCaptionRoom(QPushButton* button) {
    const QFontMetrics metrics = button->fontMetrics();
    button->setMinimumWidth(metrics.horizontalAdvance(button->text()) + 2 * metrics.height());
}

QBarSet* barSet(std::string_view label, const QColor& color, const QList<qreal>& values) {
    auto* set = new QBarSet(qs(label));
    set->setColor(color);
    set->setBorderColor(color);
    set->append(values);
    return set;
}

// A new chart in the view; the one it showed before is deleted.
QChart* freshChart(QChartView* view, std::string_view title, bool legend) {
    auto* chart = new QChart;
    chart->setTitle(qs(title));
    view->setAccessibleName(qs(title));
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setVisible(legend);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
    QChart* old = view->chart();
    view->setChart(chart);
    delete old;
    return chart;
}

QFont smallFont(const QChart* chart) {
    QFont small = chart->font();
    small.setPixelSize(10);
    return small;
}

// A bottom axis of one category for each bar, every label shown.
QAbstractAxis* categoryAxis(const QChart* chart, const QStringList& categories, bool rotated) {
    auto* x = new QBarCategoryAxis;
    x->append(categories);
    if (rotated) x->setLabelsAngle(-90);
    x->setLabelsFont(smallFont(chart));
    x->setGridLineVisible(false);
    return x;
}

// A bottom axis over the days of the figures (bar i stands at i), with the
// date of every seventh day back from today: four weeks of bars leave no
// room for a label under each.
QAbstractAxis* weekAxis(const QChart* chart, const std::vector<lesson::DayFigure>& days) {
    auto* x = new QCategoryAxis;
    const int n = static_cast<int>(days.size());
    x->setMin(-0.5);
    x->setMax(n - 0.5);
    x->setStartValue(-0.5);
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    for (int i = (n - 1) % 7; i < n; i += 7)
        x->append(ui::toQt(lesson::dayLabel(days[static_cast<std::size_t>(i)].day)), i);
    x->setLabelsFont(smallFont(chart));
    x->setGridLineVisible(false);
    return x;
}

// The top of a value axis of whole numbers and its number of ticks: steps of
// 1, 2 or 5 times a power of ten, at most five of them.
std::pair<int, int> wholeNumberAxis(qreal high) {
    const int top = std::max(1, static_cast<int>(std::ceil(high)));
    for (int scale = 1;; scale *= 10) {
        for (const int step : {scale, 2 * scale, 5 * scale}) {
            const int steps = (top + step - 1) / step;
            if (steps <= 5) return {steps * step, steps + 1};
        }
    }
}

// The series on the bottom axis `x` and a value axis of whole numbers up to
// `high` at the left.
void addAxes(QChart* chart, QAbstractSeries* series, QAbstractAxis* x, qreal high) {
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    auto* y = new QValueAxis;
    const auto [top, ticks] = wholeNumberAxis(high);
    y->setRange(0, top);
    y->setTickCount(ticks);
    y->setLabelFormat(QStringLiteral("%d"));
    y->setLabelsFont(smallFont(chart));
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
}

QString counterLabel(const lesson::CounterBucket& b) {
    using Kind = lesson::CounterBucket::Kind;
    switch (b.kind) {
    case Kind::Empty:
        return qs(msg::kCounterEmpty);
    case Kind::NotANumber:
        return qs(msg::kCounterOther);
    case Kind::AtMost:
        return QStringLiteral("≤ %1").arg(b.value);
    case Kind::AtLeast:
        return QStringLiteral("≥ %1").arg(b.value);
    case Kind::Value:
        break;
    }
    return QString::number(b.value);
}

QString fullDate(int day) {
    const lesson::Date d = lesson::dateOf(day);
    return QStringLiteral("%1.%2.%3")
        .arg(d.day, 2, 10, QLatin1Char('0'))
        .arg(d.month, 2, 10, QLatin1Char('0'))
        .arg(d.year);
}

// A message with its %1, %2, ... filled in order.
QString filled(std::string_view text, std::initializer_list<QString> parts) {
    QString out = qs(text);
    for (const QString& part : parts)
        out = out.arg(part);
    return out;
}

// Up to this many figures a chart's description lists them; more are summed up.
constexpr qsizetype kListedFigures = 10;

// The chart's description for a screen reader: its title and its figures
// (those that are not 0), or `summary` when there are many.
void describe(QChartView* view, std::string_view title, const QStringList& figures,
              const QString& summary) {
    const QString text = figures.isEmpty()                  ? qs(msg::kNoFigures)
                         : figures.size() <= kListedFigures ? figures.join(QStringLiteral("; "))
                                                            : summary;
    view->setAccessibleDescription(filled(msg::kChartFigures, {qs(title), text}));
}

// The days of a chart of counts: a figure for each day with a count, and the
// summary of the days, their total and the highest.
void describeDays(QChartView* view, std::string_view title,
                  const std::vector<lesson::DayFigure>& days,
                  int (*count)(const lesson::DayFigure&), bool markHistory) {
    QStringList figures;
    int total = 0, high = 0, highDay = 0;
    for (const auto& d : days) {
        const int n = count(d);
        if (n == 0) continue;
        figures << filled(markHistory && d.fromHistory ? msg::kFigureFromHistory : msg::kFigure,
                          {fullDate(d.day), QString::number(n)});
        total += n;
        if (n > high) {
            high = n;
            highDay = d.day;
        }
    }
    describe(view, title, figures,
             filled(msg::kFiguresOfDays, {QString::number(figures.size()), QString::number(total),
                                          QString::number(high), fullDate(highDay)}));
}

// A chart of English and Bulgarian counts by label.
void describePairs(QChartView* view, std::string_view title, const QStringList& labels,
                   const QList<qreal>& english, const QList<qreal>& bulgarian) {
    QStringList figures;
    qreal totalEnglish = 0, totalBulgarian = 0, high = 0;
    QString highLabel;
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const qreal e = english[i], b = bulgarian[i];
        if (e + b == 0) continue;
        figures << filled(msg::kFigurePair, {labels[i], QString::number(e), QString::number(b)});
        totalEnglish += e;
        totalBulgarian += b;
        if (e + b > high) {
            high = e + b;
            highLabel = labels[i];
        }
    }
    describe(view, title, figures,
             filled(msg::kFiguresOfPairs,
                    {QString::number(totalEnglish), QString::number(totalBulgarian), highLabel}));
}

} // namespace

TFormStatistics::TFormStatistics() {
    setObjectName(QStringLiteral("FormStatistics"));
    setWindowTitle(qs(msg::kStatisticsCaption));
    auto* grid = new QGridLayout(this);
    LabelSummary = new QLabel(this);
    LabelSummary->setObjectName(QStringLiteral("LabelSummary"));
    grid->addWidget(LabelSummary, 0, 0, 1, 2);
    ChartAnswers = chartView(this, "ChartAnswers");
    ChartLessons = chartView(this, "ChartLessons");
    ChartRightFirst = chartView(this, "ChartRightFirst");
    ChartDue = chartView(this, "ChartDue");
    ChartCounters = chartView(this, "ChartCounters");
    grid->addWidget(ChartAnswers, 1, 0);
    grid->addWidget(ChartLessons, 1, 1);
    grid->addWidget(ChartRightFirst, 2, 0);
    grid->addWidget(ChartDue, 2, 1);
    grid->addWidget(ChartCounters, 3, 0, 2, 1);

    auto* hardest = new QVBoxLayout;
    LabelHardest = new QLabel(qs(msg::kHardest), this);
    LabelHardest->setObjectName(QStringLiteral("LabelHardest"));
    hardest->addWidget(LabelHardest);
    LabelHardestOrder = new QLabel(qs(msg::kHardestOrder), this);
    LabelHardestOrder->setObjectName(QStringLiteral("LabelHardestOrder"));
    LabelHardestOrder->setWordWrap(true);
    hardest->addWidget(LabelHardestOrder);
    grid->addLayout(hardest, 3, 1);
    GridHardest = new QTableWidget(0, 6, this);
    GridHardest->setObjectName(QStringLiteral("GridHardest"));
    GridHardest->setHorizontalHeaderLabels(
        {qs(msg::kColEnglish), qs(msg::kColBulgarian), qs(msg::kColWrong), qs(msg::kColAnswers),
         qs(msg::kColEnglishCounter), qs(msg::kColBulgarianCounter)});
    GridHardest->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridHardest->setAccessibleName(qs(msg::kHardest));
    GridHardest->setAccessibleDescription(qs(msg::kHardestOrder));
    GridHardest->verticalHeader()->setDefaultSectionSize(18);
    GridHardest->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    GridHardest->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    GridHardest->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grid->addWidget(GridHardest, 4, 1);
    auto* schedule = new QGroupBox(qs(msg::kScheduleGroup), this);
    schedule->setObjectName(QStringLiteral("GroupSchedule"));
    auto* box = new QGridLayout(schedule);
    auto* choices = new QHBoxLayout;
    auto* schedulerLabel = new QLabel(qs(msg::kSchedulerLabel), schedule);
    ComboScheduler = new QComboBox(schedule);
    ComboScheduler->setObjectName(QStringLiteral("ComboScheduler"));
    ComboScheduler->addItems({QStringLiteral("FSRS-6"), QStringLiteral("SM-2")});
    schedulerLabel->setBuddy(ComboScheduler);
    auto* retentionLabel = new QLabel(qs(msg::kRetentionLabel), schedule);
    SpinRetention = new QDoubleSpinBox(schedule);
    SpinRetention->setObjectName(QStringLiteral("SpinRetention"));
    SpinRetention->setRange(lesson::kMinRetention, lesson::kMaxRetention);
    SpinRetention->setSingleStep(0.01);
    SpinRetention->setDecimals(2);
    SpinRetention->setKeyboardTracking(false);
    retentionLabel->setBuddy(SpinRetention);
    ButtonFit = new QPushButton(qs(msg::kFitButton), schedule);
    ButtonFit->setObjectName(QStringLiteral("ButtonFit"));
    ButtonCancelFit = new QPushButton(qs(msg::kFitCancel), schedule);
    ButtonCancelFit->setObjectName(QStringLiteral("ButtonCancelFit"));
    ButtonCancelFit->setEnabled(false);
    giveCaptionRoom(ButtonFit);
    giveCaptionRoom(ButtonCancelFit);
    ProgressFit = new QProgressBar(schedule);
    ProgressFit->setObjectName(QStringLiteral("ProgressFit"));
    ProgressFit->setRange(0, 1000);
    ProgressFit->setValue(0);
    for (QWidget* w :
         std::initializer_list<QWidget*>{schedulerLabel, ComboScheduler, retentionLabel,
                                         SpinRetention, ButtonFit, ButtonCancelFit, ProgressFit})
        choices->addWidget(w);
    box->addLayout(choices, 0, 0, 1, 2);
    GridSchedulers = new QTableWidget(3, 4, schedule);
    GridSchedulers->setObjectName(QStringLiteral("GridSchedulers"));
    GridSchedulers->setHorizontalHeaderLabels({qs(msg::kColScheduler), qs(msg::kColLogLoss),
                                               qs(msg::kColRmseBins), qs(msg::kColReviews)});
    GridSchedulers->verticalHeader()->setVisible(false);
    GridSchedulers->verticalHeader()->setDefaultSectionSize(18);
    GridSchedulers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridSchedulers->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    GridSchedulers->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    GridSchedulers->setFixedHeight(4 * 18 + 8);
    box->addWidget(GridSchedulers, 1, 0);
    auto* texts = new QVBoxLayout;
    LabelSchedule = new QLabel(schedule);
    LabelSchedule->setObjectName(QStringLiteral("LabelSchedule"));
    LabelSchedule->setWordWrap(true);
    LabelFit = new QLabel(schedule);
    LabelFit->setObjectName(QStringLiteral("LabelFit"));
    LabelFit->setWordWrap(true);
    texts->addWidget(LabelSchedule);
    texts->addWidget(LabelFit);
    box->addLayout(texts, 1, 1);
    grid->addWidget(schedule, 5, 0, 1, 2);

    fitTimer_ = new QTimer(this);
    fitTimer_->setInterval(50);
    connect(fitTimer_, &QTimer::timeout, this, [this] { fitTick(); });
    connect(ComboScheduler, &QComboBox::currentIndexChanged, this, [this] { SchedulerChange(); });
    connect(SpinRetention, &QDoubleSpinBox::valueChanged, this, [this] { SchedulerChange(); });
    connect(ButtonFit, &QPushButton::clicked, this, [this] { ButtonFitClick(); });
    connect(ButtonCancelFit, &QPushButton::clicked, this, [this] { ButtonCancelFitClick(); });

    grid->setRowStretch(1, 1);
    grid->setRowStretch(2, 1);
    grid->setRowStretch(4, 1);
    // Fits a screen of 1280 by 1024 with room for the panels.
    resize(1180, 900);

    auto* closeWindow = new QAction(this);
    closeWindow->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)});
    closeWindow->setShortcutContext(Qt::WindowShortcut);
    connect(closeWindow, &QAction::triggered, this, &QWidget::close);
    addAction(closeWindow);
}

TFormStatistics::~TFormStatistics() {
    stopFit();
}

void TFormStatistics::showFigures(const lesson::Figures& figures) {
    figures_ = figures;
    showSummary(figures);
    showLastDays(figures);
    showDue(figures);
    showCounters(figures);
    showHardest(figures);
}

void TFormStatistics::showSummary(const lesson::Figures& f) {
    QString text = qs(msg::kStreak) + QString::number(f.streak) + " (" + qs(msg::kLongestStreak) +
                   QString::number(f.longestStreak) + ")    " + qs(msg::kLoggedAnswers) +
                   QString::number(f.loggedAnswers);
    if (f.brokenLines > 0) text += ", " + qs(msg::kBrokenLines) + QString::number(f.brokenLines);
    text += "    " + qs(msg::kHistoryLessons) + QString::number(f.historyLessons) + " (" +
            qs(msg::kHistoryQuestions) + QString::number(f.historyQuestions) + ")";
    if (f.firstDay >= 0) text += ", " + qs(msg::kFirstDay) + fullDate(f.firstDay);
    LabelSummary->setText(text);
}

void TFormStatistics::showLastDays(const lesson::Figures& f) {
    QList<qreal> answers, fromHistory, lessons;
    qreal highAnswers = 0, highLessons = 0;
    auto* line = new QLineSeries;
    line->setName(qs(msg::kSetRightFirst));
    line->setColor(kRightColor);
    auto* points = new QScatterSeries;
    points->setColor(kRightColor);
    points->setBorderColor(kRightColor);
    points->setMarkerSize(7);
    for (std::size_t i = 0; i < f.lastDays.size(); ++i) {
        const lesson::DayFigure& d = f.lastDays[i];
        answers << (d.fromHistory ? 0 : d.answers);
        fromHistory << (d.fromHistory ? d.answers : 0);
        lessons << d.lessons;
        highAnswers = std::max<qreal>(highAnswers, d.answers);
        highLessons = std::max<qreal>(highLessons, d.lessons);
        if (d.firstAnswers > 0) {
            const QPointF point(static_cast<qreal>(i), 100.0 * d.rightFirst / d.firstAnswers);
            line->append(point);
            points->append(point);
        }
    }

    QChart* chart = freshChart(ChartAnswers, msg::kChartAnswers, true);
    auto* stacked = new QStackedBarSeries;
    stacked->append(barSet(msg::kSetAnswers, kAnswersColor, answers));
    stacked->append(barSet(msg::kSetAnswersFromHistory, kHistoryColor, fromHistory));
    chart->addSeries(stacked);
    addAxes(chart, stacked, weekAxis(chart, f.lastDays), highAnswers);

    chart = freshChart(ChartLessons, msg::kChartLessons, false);
    auto* bars = new QBarSeries;
    bars->append(barSet(msg::kSetLessons, kLessonsColor, lessons));
    chart->addSeries(bars);
    addAxes(chart, bars, weekAxis(chart, f.lastDays), highLessons);

    describeDays(
        ChartAnswers, msg::kChartAnswers, f.lastDays,
        [](const lesson::DayFigure& d) { return d.answers; }, true);
    describeDays(
        ChartLessons, msg::kChartLessons, f.lastDays,
        [](const lesson::DayFigure& d) { return d.lessons; }, false);
    QStringList shares;
    qreal lowShare = 100, highShare = 0;
    for (const QPointF& p : line->points()) {
        shares << filled(msg::kFigure, {fullDate(f.lastDays[static_cast<std::size_t>(p.x())].day),
                                        QString::number(qRound(p.y())) + '%'});
        lowShare = std::min(lowShare, p.y());
        highShare = std::max(highShare, p.y());
    }
    describe(ChartRightFirst, msg::kChartRightFirst, shares,
             filled(msg::kFiguresOfShare,
                    {QString::number(shares.size()), QString::number(qRound(lowShare)),
                     QString::number(qRound(highShare))}));

    chart = freshChart(ChartRightFirst, msg::kChartRightFirst, false);
    chart->addSeries(line);
    addAxes(chart, line, weekAxis(chart, f.lastDays), 100);
    chart->addSeries(points);
    for (QAbstractAxis* axis : chart->axes())
        points->attachAxis(axis);
}

void TFormStatistics::showDue(const lesson::Figures& f) {
    QStringList days;
    QList<qreal> english, bulgarian;
    qreal high = 0;
    for (std::size_t i = 0; i < f.dueNext.size(); ++i) {
        days << (i == 0 ? qs(msg::kToday)
                        : ui::toQt(lesson::dayLabel(f.today + static_cast<int>(i))));
        english << f.dueNext[i][0];
        bulgarian << f.dueNext[i][1];
        high = std::max<qreal>(high, std::max(f.dueNext[i][0], f.dueNext[i][1]));
    }
    QStringList dates = days;
    for (qsizetype i = 1; i < dates.size(); ++i)
        dates[i] = fullDate(f.today + static_cast<int>(i));
    describePairs(ChartDue, msg::kChartDue, dates, english, bulgarian);
    QChart* chart = freshChart(ChartDue, msg::kChartDue, true);
    auto* bars = new QBarSeries;
    bars->append(barSet(msg::kSetEnglish, kEnglishColor, english));
    bars->append(barSet(msg::kSetBulgarian, kBulgarianColor, bulgarian));
    chart->addSeries(bars);
    addAxes(chart, bars, categoryAxis(chart, days, true), high);
}

void TFormStatistics::showCounters(const lesson::Figures& f) {
    QStringList values;
    QList<qreal> english, bulgarian;
    qreal high = 0;
    for (const auto& b : f.counters) {
        values << counterLabel(b);
        english << b.english;
        bulgarian << b.bulgarian;
        high = std::max<qreal>(high, std::max(b.english, b.bulgarian));
    }
    describePairs(ChartCounters, msg::kChartCounters, values, english, bulgarian);
    QChart* chart = freshChart(ChartCounters, msg::kChartCounters, true);
    auto* bars = new QBarSeries;
    bars->append(barSet(msg::kSetEnglish, kEnglishColor, english));
    bars->append(barSet(msg::kSetBulgarian, kBulgarianColor, bulgarian));
    chart->addSeries(bars);
    addAxes(chart, bars, categoryAxis(chart, values, values.size() > 12), high);
}

void TFormStatistics::showHardest(const lesson::Figures& f) {
    GridHardest->setRowCount(static_cast<int>(f.hardest.size()));
    int row = 0;
    for (const auto& h : f.hardest) {
        const QString cells[] = {ui::toQt(h.english),        ui::toQt(h.bulgarian),
                                 QString::number(h.wrong),   QString::number(h.answers),
                                 ui::toQt(h.englishCounter), ui::toQt(h.bulgarianCounter)};
        for (int col = 0; col < 6; ++col) {
            auto* item = new QTableWidgetItem(cells[col]);
            if (col >= 2) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            GridHardest->setItem(row, col, item);
        }
        GridHardest->setVerticalHeaderItem(row, new QTableWidgetItem(QString::number(h.row)));
        ++row;
    }
}

namespace {

QString fixed(double x, int decimals) {
    return QString::number(x, 'f', decimals);
}

} // namespace

void TFormStatistics::showSchedule(const lesson::ScheduleChoice& choice,
                                   const lesson::ScheduleReport& report,
                                   lesson::ReviewHistories histories, ScheduleHooks hooks) {
    stopFit();
    report_ = report;
    histories_ = std::move(histories);
    hooks_ = std::move(hooks);
    showing_ = true;
    ComboScheduler->setCurrentIndex(choice.scheduler == lesson::Scheduler::Sm2 ? 1 : 0);
    SpinRetention->setValue(choice.desiredRetention);
    SpinRetention->setEnabled(choice.scheduler == lesson::Scheduler::Fsrs);
    showing_ = false;
    LabelFit->clear();
    ProgressFit->setValue(0);
    showScheduleFigures();
}

void TFormStatistics::showScheduleFigures() {
    // A figure of no reviews is no figure: a dash, not a 0 that reads as a perfect score.
    const auto measured = [](std::size_t reviews, double x, int decimals) {
        return reviews == 0 ? qs(msg::kNothingMeasured) : fixed(x, decimals);
    };
    const auto row = [&](int r, std::string_view name, const lesson::Evaluation* e) {
        const QString cells[] = {qs(name), e ? measured(e->reviews, e->logLoss, 4) : QString(),
                                 e ? measured(e->reviews, e->rmseBins, 4) : QString(),
                                 e ? QString::number(e->reviews) : QString()};
        for (int col = 0; col < 4; ++col) {
            auto* item = new QTableWidgetItem(cells[col]);
            if (col >= 1) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            GridSchedulers->setItem(r, col, item);
        }
    };
    row(0, msg::kSchedulerSm2, &report_.sm2);
    row(1, msg::kSchedulerFsrsDefault, &report_.fsrsDefault);
    row(2, msg::kSchedulerFsrsFitted, report_.hasFitted ? &report_.fsrsFitted : nullptr);
    LabelSchedule->setText(
        filled(msg::kScheduleSummary,
               {measured(report_.retentionReviews, report_.measuredRetention, 2),
                QString::number(report_.retentionReviews), fixed(SpinRetention->value(), 2),
                QString::number(figures_.dueIn30Days), QString::number(figures_.leeches)}));
    const bool enough = report_.trainingReviews >= lesson::kFitThreshold;
    ButtonFit->setEnabled(enough && !fitThread_.joinable());
    if (!enough)
        LabelFit->setText(filled(msg::kFitNeedsMore, {QString::number(lesson::kFitThreshold),
                                                      QString::number(report_.trainingReviews)}));
}

void TFormStatistics::SchedulerChange() {
    if (showing_) return;
    const lesson::ScheduleChoice choice{
        ComboScheduler->currentIndex() == 1 ? lesson::Scheduler::Sm2 : lesson::Scheduler::Fsrs,
        SpinRetention->value()};
    SpinRetention->setEnabled(choice.scheduler == lesson::Scheduler::Fsrs);
    if (hooks_.choose) hooks_.choose(choice);
    showScheduleFigures();
}

void TFormStatistics::ButtonFitClick() {
    if (fitThread_.joinable()) return;
    fitProgress_ = std::make_unique<lesson::FitProgress>();
    fitResult_.reset();
    fitDone_ = false;
    ButtonFit->setEnabled(false);
    ButtonCancelFit->setEnabled(true);
    LabelFit->setText(qs(msg::kFitRunning));
    ProgressFit->setValue(0);
    // The histories stay untouched while the thread reads them: showSchedule
    // stops the fit first.
    fitThread_ = std::thread([this, progress = fitProgress_.get()] {
        auto result = lesson::fitSchedule(histories_, progress);
        fitResult_ = std::move(result);
        progress->done = progress->total.load();
        fitDone_ = true;
    });
    fitTimer_->start();
}

void TFormStatistics::ButtonCancelFitClick() {
    if (fitProgress_) fitProgress_->cancel = true;
}

void TFormStatistics::fitTick() {
    if (!fitProgress_) return;
    const double total = static_cast<double>(std::max<std::size_t>(1, fitProgress_->total));
    ProgressFit->setValue(static_cast<int>(1000 * static_cast<double>(fitProgress_->done) / total));
    if (!fitDone_) return;
    fitTimer_->stop();
    fitThread_.join();
    ButtonCancelFit->setEnabled(false);
    if (!fitResult_) {
        LabelFit->setText(qs(msg::kFitCancelled));
        ProgressFit->setValue(0);
    } else {
        report_ = fitResult_->report;
        LabelFit->setText(qs(fitResult_->better ? msg::kFitKept : msg::kFitNotBetter));
        if (fitResult_->better && hooks_.keep) hooks_.keep(fitResult_->parameters);
    }
    fitProgress_.reset();
    showScheduleFigures();
}

void TFormStatistics::stopFit() {
    if (!fitThread_.joinable()) return;
    fitProgress_->cancel = true;
    fitThread_.join();
    fitTimer_->stop();
    fitProgress_.reset();
    ButtonCancelFit->setEnabled(false);
}

extern "C" Q_DECL_EXPORT ui::StatisticsWindow* trainerMakeStatisticsWindow() {
    return new TFormStatistics;
}
