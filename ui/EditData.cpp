#include "ui/EditData.h"

#include "base/Cp1251.h"
#include "base/Files.h"
#include "base/Messages.h"
#include "base/QuestionBase.h"
#include "base/Record.h"
#include "base/Search.h"
#include "base/Text.h"
#include "tools/Transcription.h"
#include "ui/Choice.h"
#include "ui/Dialogs.h"
#include "ui/EditGrid.h"
#include "ui/EditHistory.h"
#include "ui/Forms.h"
#include "ui/GridModel.h"
#include "ui/Guard.h"
#include "ui/SearchPanel.h"
#include "ui/Speaker.h"
#include "ui/TextCodec.h"
#include "ui/Widgets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QUndoStack>

#include <algorithm>

using ui::qs;

namespace {

// Edit boxes hold 32767 characters unless told otherwise; cells may be longer.
constexpr int kMaxCellLength = 1 << 24;

} // namespace

TFormEditData::TFormEditData() {
    setObjectName(QStringLiteral("FormEditData"));
    setWindowTitle(QStringLiteral("FormEditData"));
    setFont(ui::pixelFont(QStringLiteral("MS Sans Serif"), 11));
    move(-4, -4);
    resize(801, 539);

    Edit1 = ui::place<ui::LongLineEdit>(this, "Edit1", 0, 0, 641, 21, QStringLiteral("Edit1"));
    Edit1->setMaxLength(kMaxCellLength);
    Edit1->setAccessibleName(QStringLiteral("Текст на избраната клетка"));
    Edit1->onKeyPress = ui::guardedHandler(this, &TFormEditData::Edit1KeyPress);

    StringGrid1View = ui::place<QTableView>(this, "StringGrid1", 0, 24, 801, 515);
    StringGrid1View->setAccessibleName(QStringLiteral("Таблица с въпросите"));
    auto* captions = new ui::GridHeader(Qt::Horizontal, StringGrid1View);
    captions->setFixedHeight(StringGrid1.rowHeight(0));
    StringGrid1View->setHorizontalHeader(captions);
    auto* numbers = new ui::GridHeader(Qt::Vertical, StringGrid1View);
    numbers->setFixedWidth(StringGrid1.colWidth(0));
    StringGrid1View->setVerticalHeader(numbers);
    StringGrid1Model = new ui::GridModel(StringGrid1, this);
    auto* delegate = new ui::CellDelegate({[this](QEvent* event) { return windowKey(event); },
                                           [this] { History->pasteComing(); },
                                           [this] { StringGrid1KeyPress(); }},
                                          StringGrid1View);
    StringGrid1View->setItemDelegate(delegate);
    // Enter or Esc close the cell editor; it opens again at once.
    connect(delegate, &QAbstractItemDelegate::closeEditor, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { openCellEditor(); }, Qt::QueuedConnection);
    });
    StringGrid1View->setShowGrid(true);
    StringGrid1View->setSelectionMode(QAbstractItemView::ContiguousSelection);
    StringGrid1View->setSelectionBehavior(QAbstractItemView::SelectItems);
    StringGrid1View->setEditTriggers(QAbstractItemView::AllEditTriggers);
    StringGrid1View->setTabKeyNavigation(true);
    StringGrid1View->setWordWrap(false);
    StringGrid1View->setContextMenuPolicy(Qt::NoContextMenu);
    StringGrid1View->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    StringGrid1View->verticalHeader()->setMinimumSectionSize(1);
    StringGrid1View->horizontalHeader()->setMinimumSectionSize(1);
    StringGrid1View->horizontalHeader()->setHighlightSections(false);
    StringGrid1View->verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The grid's background: the light grey the classic desktops give the text
    // of inactive captions.
    QPalette pal = StringGrid1View->palette();
    pal.setColor(QPalette::Base, QColor(212, 208, 200));
    StringGrid1View->setPalette(pal);
    StringGrid1View->installEventFilter(this);
    setContextMenuPolicy(Qt::NoContextMenu);

    // The rows a reset brings start at the height a load gives them; a default
    // changed after the reset would resize every row, one by one.
    connect(StringGrid1Model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        rowsAsLaidOut_ = false;
        StringGrid1View->verticalHeader()->setDefaultSectionSize(base::Grid::kLoadedRowHeight);
    });
    // A row resized (by the learner) is laid out again by the next layout.
    connect(StringGrid1View->verticalHeader(), &QHeaderView::sectionResized, this,
            [this] { rowsAsLaidOut_ = false; });

    History = new ui::EditHistory(StringGrid1, this);
    StringGrid1Model->setEditSink(History);
    History->onStepApplied = [this](int col, int row) { showChangedCell(col, row); };

    connect(StringGrid1Model, &QAbstractItemModel::modelReset, this, [this] {
        // A base loaded from outside: the steps referred to another one.
        if (!History->reloading()) History->forget();
    });
    // The buttons lie over the right-hand part of the grid.
    ButtonWrite = ui::place<QPushButton>(this, "ButtonWrite", 726, 288, 51, 25, qs(msg::kWrite));
    ButtonWrite->setToolTip(qs(msg::kWriteHint));
    ButtonDeleteLine =
        ui::place<QPushButton>(this, "ButtonDeleteLine", 710, 56, 73, 25, qs(msg::kDelete));
    ButtonDeleteLine->setToolTip(qs(msg::kDeleteLineHint));
    ButtonExit = ui::place<QPushButton>(this, "ButtonExit", 742, 0, 59, 25, qs(msg::kExit));
    ButtonTranscribe =
        ui::place<QPushButton>(this, "ButtonTranscribe", 643, 0, 97, 25, qs(msg::kTranscribe));
    ButtonTranscribe->setToolTip(qs(msg::kTranscribeHint));
    // Outside the Tab order, so Tab walks the window's controls as before.
    ButtonTranscribe->setFocusPolicy(Qt::NoFocus);

    setTabOrder(Edit1, ButtonWrite);
    setTabOrder(ButtonWrite, ButtonDeleteLine);
    setTabOrder(ButtonDeleteLine, ButtonExit);
    setTabOrder(ButtonExit, StringGrid1View);

    connect(ButtonWrite, &QPushButton::clicked, this,
            ui::guardedHandler(this, &TFormEditData::ButtonWriteClick));
    connect(ButtonDeleteLine, &QPushButton::clicked, this,
            ui::guardedHandler(this, &TFormEditData::ButtonDeleteLineClick));
    connect(ButtonExit, &QPushButton::clicked, this, &QWidget::close);
    connect(ButtonTranscribe, &QPushButton::clicked, this,
            ui::guardedHandler(this, &TFormEditData::ButtonTranscribeClick));
    createSearchPanel();
}

void TFormEditData::attachModel() {
    if (modelAttached_) return;
    modelAttached_ = true;
    // The rows start at the height a load gives them, as after a reset.
    StringGrid1View->verticalHeader()->setDefaultSectionSize(base::Grid::kLoadedRowHeight);
    StringGrid1View->setModel(StringGrid1Model);
    // After the grid's own handling of a reset, which forgets the current cell.
    connect(StringGrid1Model, &QAbstractItemModel::modelReset, this, [this] {
        applyLayout();
        setInitialCell();
    });
    // A save that changed no row or cell: the view and the layout as after a
    // reset, without one (a reset lays out every row again); the rows' heights
    // stay as the grid has them unless one was resized since its layout.
    connect(StringGrid1Model, &ui::GridModel::savedInPlace, this, [this] {
        StringGrid1View->reset();
        applyLayout();
        setInitialCell();
    });
    connect(StringGrid1View->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (!current.isValid()) return;
                History->breakTyping();
                // The view opens the cell editor in every new current cell.
                if (!settingInitialCell_)
                    StringGrid1SelectCell(ui::GridModel::gridCol(current),
                                          ui::GridModel::gridRow(current));
            });
    applyLayout();
    setInitialCell();
}

void TFormEditData::createSearchPanel() {
    SearchPanel = new ui::SearchPanel(StringGrid1, StringGrid1View, StringGrid1Model, this);
    SearchEdit = SearchPanel->edit();
    SearchCount = SearchPanel->count();
    SearchEdit->onKeyPress = ui::guardedHandler(this, &TFormEditData::SearchEditKeyPress);
    connect(SearchEdit, &QLineEdit::textEdited, this,
            ui::guardedHandler(this, &TFormEditData::SearchEditChange));
    for (QWidget* w : std::initializer_list<QWidget*>{Edit1, SearchEdit, ButtonWrite,
                                                      ButtonDeleteLine, ButtonExit})
        w->installEventFilter(this);
}

// The keys of undo, redo, the search, speech and the transcription
// suggestion, wherever the keyboard is in the window. They are handled as
// keys, not as shortcuts: the edit boxes would take Ctrl+Z for their own undo.
bool TFormEditData::windowKey(QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const auto mods = key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier |
                                          Qt::AltModifier | Qt::MetaModifier);
    void (TFormEditData::*handler)() = nullptr;
    if (key->matches(QKeySequence::Undo))
        handler = &TFormEditData::UndoClick;
    else if (key->matches(QKeySequence::Redo) ||
             (key->key() == Qt::Key_Y && mods == Qt::ControlModifier) ||
             (key->key() == Qt::Key_Z && mods == (Qt::ControlModifier | Qt::ShiftModifier)))
        handler = &TFormEditData::RedoClick;
    else if (key->key() == Qt::Key_F && mods == Qt::ControlModifier)
        handler = &TFormEditData::FindClick;
    else if (key->key() == Qt::Key_F3 && mods == Qt::NoModifier)
        handler = &TFormEditData::FindNextClick;
    else if (key->key() == Qt::Key_F3 && mods == Qt::ShiftModifier)
        handler = &TFormEditData::FindPreviousClick;
    else if (key->key() == ui::kSpeakKey && mods == Qt::NoModifier)
        handler = &TFormEditData::SpeakKeyPress;
    else if (key->key() == ui::kTranscribeKey && mods == Qt::NoModifier)
        handler = &TFormEditData::TranscribeKeyPress;
    if (!handler) return false;
    // Asked first whether the control wants the key: it does, so it comes
    // as a key press.
    event->accept();
    if (event->type() == QEvent::KeyPress) ui::guardedHandler(this, handler)();
    return true;
}

TFormEditData::~TFormEditData() {
    // The view and its model read the table, a member that is gone before the
    // window's children are: they go first.
    delete StringGrid1View;
    delete StringGrid1Model;
}

// Most rows share one height: it is set once and only the rows that differ are
// resized (resizing every section is quadratic in Qt's header).
void TFormEditData::applyLayout() {
    QHeaderView* rows = StringGrid1View->verticalHeader();
    QHeaderView* cols = StringGrid1View->horizontalHeader();
    const int common =
        StringGrid1.rowCount() > 1 ? StringGrid1.rowHeight(1) : base::Grid::kDefaultRowHeight;
    if (!rowsAsLaidOut_) {
        rows->setDefaultSectionSize(common);
        const std::vector<int>& heights = StringGrid1.rowHeights();
        for (std::size_t r = 1; r < heights.size(); ++r)
            if (heights[r] != common) rows->resizeSection(static_cast<int>(r) - 1, heights[r]);
        rowsAsLaidOut_ = true;
    }
    cols->setFixedHeight(StringGrid1.rowHeight(0));
    fitRowNumbers();
    for (int c = 1; c < StringGrid1.colCount(); ++c)
        cols->resizeSection(c - 1, StringGrid1.colWidth(c));
}

// A hidden editor keeps the layout's width; the largest row number is
// measured as it is shown, so a start-up loads no bold font for it.
void TFormEditData::fitRowNumbers() {
    StringGrid1View->verticalHeader()->setFixedWidth(isVisible() ? rowNumberWidth()
                                                                 : StringGrid1.colWidth(0));
}

// The row-number column keeps the layout's width while the largest row
// number fits into it, and grows to fit it. The header measures a section in
// bold (a highlighted number is drawn bold), so the number is measured so too.
int TFormEditData::rowNumberWidth() const {
    const int layout = StringGrid1.colWidth(0);
    if (StringGrid1.rowCount() < 2) return layout;
    QHeaderView* rows = StringGrid1View->verticalHeader();
    QStyleOptionHeader option;
    option.initFrom(rows);
    option.orientation = Qt::Vertical;
    option.text = ui::toQt(base::rowNumberText(StringGrid1.rowCount() - 1));
    QFont bold = rows->font();
    bold.setBold(true);
    option.fontMetrics = QFontMetrics(bold);
    const QSize needed =
        rows->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), rows);
    return std::max(layout, needed.width());
}

void TFormEditData::setInitialCell() {
    settingInitialCell_ = true;
    StringGrid1View->setCurrentIndex(StringGrid1Model->index(0, 0));
    settingInitialCell_ = false;
}

void TFormEditData::setVisible(bool visible) {
    // While the window is still hidden, as a load lays out a hidden grid.
    if (visible) attachModel();
    QWidget::setVisible(visible);
}

void TFormEditData::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous()) return;
    fitRowNumbers();
    FormShow();
}

void TFormEditData::FormShow() {
    ButtonDeleteLine->setEnabled(false);
    ButtonWrite->hide();
    if (!StringGrid1View->currentIndex().isValid()) setInitialCell();
    StringGrid1View->setFocus();
    openCellEditor();
}

QWidget* TFormEditData::cellEditor() const {
    return StringGrid1View->indexWidget(StringGrid1View->currentIndex());
}

void TFormEditData::openCellEditor() {
    const QModelIndex current = StringGrid1View->currentIndex();
    if (isVisible() && current.isValid() && !cellEditor()) StringGrid1View->edit(current);
}

void TFormEditData::closeEvent(QCloseEvent* event) {
    event->accept();
    FormChoice->show();
}

// Keys typed into the grid while no cell editor has them. The focus that
// comes to the grid by the keyboard (Tab) or a showing goes on to the open
// cell editor, which another control may have taken it from; a click makes
// its own cell current and opens the editor there.
bool TFormEditData::eventFilter(QObject* watched, QEvent* event) {
    if (windowKey(event)) return true;
    // The editor looked for is the current cell's: while the view closes the
    // editor of the cell it leaves, it takes the focus itself, and that editor
    // must not get it back.
    if (watched == StringGrid1View && event->type() == QEvent::FocusIn) {
        QWidget* editor = cellEditor();
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (editor && editor->isVisible() && reason != Qt::MouseFocusReason)
            editor->setFocus(reason);
    }
    if (watched == StringGrid1View && event->type() == QEvent::KeyPress &&
        !ui::keyChar(static_cast<QKeyEvent*>(event)).isNull())
        StringGrid1KeyPress();
    return QWidget::eventFilter(watched, event);
}

void TFormEditData::StringGrid1SelectCell(int col, int row) {
    Edit1->setWholeText(ui::toQt(StringGrid1.cell(col, row)));
    EditRow = row;
    EditCol = col;
    ButtonDeleteLine->setEnabled(true);
}

bool TFormEditData::Edit1KeyPress(QChar key) {
    if (key != QChar(13)) return false;
    writeCell(EditCol, EditRow, Edit1->wholeText());
    return true;
}

void TFormEditData::writeCell(int col, int row, const QString& text) {
    StringGrid1Model->typeIn(col, row, text);
    ButtonWrite->show();
}

void TFormEditData::SpeakKeyPress() {
    if (EditRow >= 1) FormChoice->speaker().say(StringGrid1.field(base::kEnglishCol, EditRow));
}

void TFormEditData::TranscribeKeyPress() {
    if (!tools::needsTranscription(StringGrid1, EditRow)) return;
    ui::Speaker& speaker = FormChoice->speaker();
    if (!speaker.canTranscribe()) return;
    const std::string suggestion =
        speaker.transcriber().transcribe(StringGrid1.field(base::kEnglishCol, EditRow));
    if (suggestion.empty()) return;
    writeCell(base::kTranscriptionCol, EditRow, ui::toQt(suggestion));
    if (EditCol == base::kTranscriptionCol) Edit1->setText(ui::toQt(suggestion));
}

void TFormEditData::ButtonTranscribeClick() {
    const std::vector<int> rows = tools::rowsWithoutTranscription(StringGrid1);
    if (rows.empty()) {
        ui::dialogs().message(qs(msg::kNoEmptyTranscriptions));
        return;
    }
    ui::Speaker& speaker = FormChoice->speaker();
    if (!speaker.canTranscribe()) return;
    const QString count = QString::number(rows.size());
    if (!ui::dialogs().confirm(qs(msg::kAskFillTranscriptions).arg(count))) return;
    std::unique_ptr<ui::Progress> progress =
        ui::dialogs().progress(qs(msg::kFillingTranscriptions), static_cast<int>(rows.size()));
    // The whole fill, cancelled or not, is one step of the undo history.
    History->stack()->beginMacro(qs(msg::kTranscribe));
    const ui::ScopeExit endStep([this] { History->stack()->endMacro(); });
    const int filled = tools::fillTranscriptions(
        StringGrid1, rows, speaker.transcriber(),
        [this](int row, const std::string& text) {
            writeCell(base::kTranscriptionCol, row, ui::toQt(text));
        },
        [&](int done) { return progress->step(done); });
    progress.reset();
    if (EditCol == base::kTranscriptionCol)
        Edit1->setText(ui::toQt(StringGrid1.cell(EditCol, EditRow)));
    ui::dialogs().message(qs(msg::kFilledTranscriptions).arg(filled));
}

void TFormEditData::StringGrid1KeyPress() {
    // A record cell without a copy: it may hold megabytes.
    if (EditCol >= 1)
        Edit1->setWholeCp1251(StringGrid1.field(EditCol, EditRow));
    else
        Edit1->setWholeCp1251(StringGrid1.cell(EditCol, EditRow));
    ButtonWrite->show();
}

void TFormEditData::ButtonDeleteLineClick() {
    const std::string question = base::utf8ToCp1251(msg::kAskDeleteRow) + std::to_string(EditRow) +
                                 " " + StringGrid1.cell(base::kEnglishCol, EditRow);
    if (ui::dialogs().confirm(ui::toQt(question))) History->clearRecord(EditRow);
    ButtonWrite->show();
}

// A file changed on disk since its load is not written over unasked: the
// learner loads it as it is now (after a second question, as this window's
// edits go), writes the table over it, or cancels, which loses nothing.
void TFormEditData::ButtonWriteClick() {
    const std::string& file = FormChoice->OpenDialog1.FileName;
    if (base::changedOnDisk(StringGrid1, file)) {
        enum { Load, WriteOver, Cancel };
        const int answer = ui::dialogs().choose(
            qs(base::fillIn(msg::kChangedOnDisk, {base::fullPath(file)})),
            {qs(msg::kLoadAsItIsNow), qs(msg::kWriteOverIt), qs(msg::kCancel)}, Cancel);
        if (answer == Cancel) return;
        if (answer == Load) {
            if (!ui::dialogs().confirm(qs(msg::kAskLoseEdits))) return;
            FormChoice->reloadCurrentBase();
            ButtonWrite->hide();
            return;
        }
    }
    History->save([&] { base::saveQuestionTable(StringGrid1, FormChoice->QuestionLines, file); });
    ButtonWrite->hide();
    hide();
    FormChoice->show();
}

void TFormEditData::WriteMerging() {
    const std::string& file = FormChoice->OpenDialog1.FileName;
    base::MergeOutcome outcome;
    History->save(
        [&] { outcome = base::saveMerging(StringGrid1, FormChoice->QuestionLines, file); });
    // The rows moved as the file was merged: the steps no longer know theirs.
    if (outcome.merged) History->forget();
    ButtonWrite->hide();
    hide();
    FormChoice->show();
    if (outcome.lost.empty()) return;
    std::string names;
    for (const std::string& english : outcome.lost)
        names += (names.empty() ? "„" : ", „") + base::cp1251ToUtf8(english) + "“";
    ui::dialogs().message(qs(base::fillIn(msg::kMergedButLost, {base::fullPath(file), names})));
}

void TFormEditData::UndoClick() {
    if (!History->stack()->canUndo()) return;
    History->undo();
    ButtonWrite->show();
}

void TFormEditData::RedoClick() {
    if (!History->stack()->canRedo()) return;
    History->redo();
    ButtonWrite->show();
}

void TFormEditData::showChangedCell(int col, int row) {
    const QModelIndex cell = StringGrid1Model->indexOf(col, row);
    if (cell.isValid() && StringGrid1View->currentIndex() != cell) {
        StringGrid1View->setCurrentIndex(cell); // selects it as a click would
    } else if (col == EditCol && row == EditRow) {
        Edit1->setText(ui::toQt(StringGrid1.cell(col, row)));
    }
    if (cell.isValid()) StringGrid1View->scrollTo(cell);
}

void TFormEditData::FindClick() {
    SearchPanel->open();
}

void TFormEditData::SearchEditChange() {
    SearchPanel->find(base::SearchMove::FromHere);
}

void TFormEditData::FindNextClick() {
    SearchPanel->findAgain(base::SearchMove::Next);
}

void TFormEditData::FindPreviousClick() {
    SearchPanel->findAgain(base::SearchMove::Previous);
}

bool TFormEditData::SearchEditKeyPress(QChar key) {
    if (key == QChar(27)) {
        SearchPanel->close();
        return true;
    }
    if (key != QChar(13)) return false;
    const bool back = QApplication::keyboardModifiers() & Qt::ShiftModifier;
    SearchPanel->find(back ? base::SearchMove::Previous : base::SearchMove::Next);
    return true;
}
