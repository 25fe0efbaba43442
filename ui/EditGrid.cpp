#include "ui/EditGrid.h"

#include "base/Record.h"
#include "ui/GridModel.h"
#include "ui/TextCodec.h"
#include "ui/Widgets.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>

#include <algorithm>
#include <optional>

namespace ui {

namespace {

// Edit boxes hold 32767 characters unless told otherwise; cells may be longer.
constexpr int kMaxCellLength = 1 << 24;

// Left and Right move in the cell's text; at its edge, or while all of it is
// marked (as it is when the cell becomes current), they go on to the
// neighbouring cell.
bool leavesCell(const LongLineEdit& editor, int key) {
    const qsizetype length = editor.wholeLength();
    if (editor.hasSelectedText()) return editor.selectionLength() == length;
    const qsizetype at = editor.wholeCursorPosition();
    return key == Qt::Key_Left ? at == 0 : at == length;
}

// The cell editor, with what the delegate knows of it between keys. Each
// key hands the table only the shown stretch of the editor's text: the text
// before and after it is the table's cell as the editor was last given it,
// one character a byte, and stays as it is.
class CellEditor : public LongLineEdit {
public:
    using LongLineEdit::LongLineEdit;

    // Whether that cell holds field text only (so that no byte of it changes
    // on the way into the table); unknown until a key needs it.
    std::optional<bool> keptIsFieldText;
    // While a stretch goes into the table: the table's form of it is what the
    // editor shows, so the editor need not be given the cell again.
    bool committing = false;
    bool stretchAsShown = false;
};

// The editor's text into the table after a change by the user.
void commitEdit(CellEditor* editor, QAbstractItemModel* model, const QPersistentModelIndex& cell) {
    if (!cell.isValid()) return;
    auto* grid = qobject_cast<GridModel*>(model);
    if (grid && !editor->keptIsFieldText) editor->keptIsFieldText = grid->holdsFieldText(cell);
    if (grid && *editor->keptIsFieldText) {
        const QString shown = editor->text();
        const std::string stretch = base::fieldText(fromQt(shown));
        editor->committing = true;
        editor->stretchAsShown = toQt(stretch) == shown;
        const bool done =
            grid->typeStretch(cell, static_cast<std::size_t>(editor->headLength()), stretch,
                              static_cast<std::size_t>(editor->tailLength()));
        editor->committing = false;
        if (done) return;
    }
    model->setData(cell, editor->wholeText(), Qt::EditRole);
}

} // namespace

GridHeader::GridHeader(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent) {
    setSectionsClickable(true);
    setHighlightSections(true);
}

QSize GridHeader::sizeHint() const {
    if (orientation() == Qt::Vertical) {
        if (minimumWidth() != maximumWidth()) return QHeaderView::sizeHint();
        return {maximumWidth(), defaultSectionSize()};
    }
    if (minimumHeight() != maximumHeight()) return QHeaderView::sizeHint();
    return {defaultSectionSize(), maximumHeight()};
}

CellDelegate::CellDelegate(CellEditorHooks hooks, QAbstractItemView* view)
    : QStyledItemDelegate(view), hooks_(std::move(hooks)), view_(view) {}

QWidget* CellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                    const QModelIndex& index) const {
    auto* editor = new CellEditor(parent);
    editor->setFrame(false);
    editor->setMaxLength(kMaxCellLength);
    editor->setAccessibleName(QStringLiteral("Клетка на таблицата"));
    const QPersistentModelIndex cell(index);
    auto* model = const_cast<QAbstractItemModel*>(index.model());
    QObject::connect(editor, &QLineEdit::textEdited, editor,
                     [editor, model, cell] { commitEdit(editor, model, cell); });
    return editor;
}

void CellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* line = static_cast<CellEditor*>(editor);
    // The table took the editor's own text as it is shown.
    if (line->committing && line->stretchAsShown) return;
    line->keptIsFieldText.reset();
    const QString text = index.data(Qt::EditRole).toString();
    const QString shown = line->wholeText();
    if (shown == text) return;
    // The table made a separator a blank or a character it cannot hold a "?":
    // the editor shows that, its cursor about where it was.
    const qsizetype cursor = line->wholeCursorPosition() - (shown.size() - text.size());
    line->setWholeText(text, std::clamp<qsizetype>(cursor, 0, text.size()));
}

void CellDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const {
    // The text is already in the table: it went there on every change.
}

// Sees every key of the editor first, Enter and Tab included, which the
// delegate would otherwise take before the editor gets them.
bool CellDelegate::eventFilter(QObject* editor, QEvent* event) {
    // The editor stays open when another control (the edit box above the
    // grid, a button) takes the focus: its text is in the table already, and
    // an editor opened again would take the focus back at once.
    if (event->type() == QEvent::FocusOut) return false;
    if (hooks_.windowKey(event)) return true;
    const auto* key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event) : nullptr;
    if ((key && key->matches(QKeySequence::Paste)) || event->type() == QEvent::Drop ||
        (event->type() == QEvent::MouseButtonRelease &&
         static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton))
        hooks_.pasteComing();
    if (key && (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) &&
        (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        leavesCell(*static_cast<LongLineEdit*>(editor), key->key())) {
        QKeyEvent move(QEvent::KeyPress, key->key(), Qt::NoModifier);
        QCoreApplication::sendEvent(view_, &move);
        return true;
    }
    if (key && !keyChar(key).isNull()) hooks_.characterKey();
    return QStyledItemDelegate::eventFilter(editor, event);
}

} // namespace ui
