#include "ui/EditData.h"

#include "base/Messages.h"
#include "base/QuestionBase.h"
#include "ui/Choice.h"
#include "ui/Forms.h"
#include "ui/GridModel.h"
#include "ui/Guard.h"
#include "ui/TextCodec.h"
#include "ui/Widgets.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>

using ui::qs;

TFormEditData::TFormEditData() {
    setObjectName(QStringLiteral("FormEditData"));
    setWindowTitle(QStringLiteral("FormEditData"));
    setFont(ui::pixelFont(QStringLiteral("MS Sans Serif"), 11));
    resize(801, 539);
    move(-4, -4);

    Edit1 = ui::place<ui::KeyLineEdit>(this, "Edit1", 0, 0, 641, 21, QStringLiteral("Edit1"));
    Edit1->setAccessibleName(QStringLiteral("Текст на избраната клетка"));

    StringGrid1View = ui::place<QTableView>(this, "StringGrid1", 0, 24, 801, 515);
    StringGrid1View->setAccessibleName(QStringLiteral("Таблица с въпросите"));
    StringGrid1Model = new ui::GridModel(StringGrid1, this);
    StringGrid1View->setModel(StringGrid1Model);
    StringGrid1View->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    StringGrid1View->verticalHeader()->setMinimumSectionSize(1);
    StringGrid1View->horizontalHeader()->setMinimumSectionSize(1);
    StringGrid1View->setWordWrap(false);
    connect(StringGrid1Model, &QAbstractItemModel::modelReset, this, [this] { applyRowHeights(); });

    // The buttons lie over the right-hand part of the grid.
    ButtonWrite = ui::place<QPushButton>(this, "ButtonWrite", 726, 288, 51, 25, qs(msg::kWrite));
    ButtonWrite->setToolTip(qs(msg::kWriteHint));
    ButtonDeleteLine =
        ui::place<QPushButton>(this, "ButtonDeleteLine", 710, 56, 73, 25, qs(msg::kDelete));
    ButtonDeleteLine->setToolTip(qs(msg::kDeleteLineHint));
    ButtonExit = ui::place<QPushButton>(this, "ButtonExit", 742, 0, 59, 25, qs(msg::kExit));

    setTabOrder(Edit1, ButtonWrite);
    setTabOrder(ButtonWrite, ButtonDeleteLine);
    setTabOrder(ButtonDeleteLine, ButtonExit);
    setTabOrder(ButtonExit, StringGrid1View);

    connect(ButtonWrite, &QPushButton::clicked, this, [this] { ui::guarded([this] { ButtonWriteClick(); }); });
    connect(ButtonExit, &QPushButton::clicked, this, &QWidget::close);
    applyRowHeights();
}

TFormEditData::~TFormEditData() = default;

// Most rows share one height: set it once and resize only the rows that differ
// (resizing every section is quadratic in Qt's header).
void TFormEditData::applyRowHeights() {
    QHeaderView* rows = StringGrid1View->verticalHeader();
    QHeaderView* cols = StringGrid1View->horizontalHeader();
    rows->setDefaultSectionSize(StringGrid1.rowHeight(1) > 0 ? StringGrid1.rowHeight(1)
                                                             : base::Grid::kDefaultRowHeight);
    const int common = rows->defaultSectionSize();
    for (int r = 1; r < StringGrid1.rowCount(); ++r)
        if (StringGrid1.rowHeight(r) != common) rows->resizeSection(r - 1, StringGrid1.rowHeight(r));
    cols->setFixedHeight(StringGrid1.rowHeight(0));
    rows->setFixedWidth(StringGrid1.colWidth(0));
    for (int c = 1; c < StringGrid1.colCount(); ++c)
        cols->resizeSection(c - 1, StringGrid1.colWidth(c));
}

void TFormEditData::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void TFormEditData::FormShow() {
    ButtonDeleteLine->setEnabled(false);
    ButtonWrite->hide();
    StringGrid1View->setFocus();
}

void TFormEditData::closeEvent(QCloseEvent* event) {
    event->accept();
    FormChoice->show();
}

void TFormEditData::ButtonWriteClick() {
    base::saveQuestionTable(StringGrid1, FormChoice->QuestionLines, FormChoice->OpenDialog1.FileName);
    ButtonWrite->hide();
    hide();
    FormChoice->show();
}
