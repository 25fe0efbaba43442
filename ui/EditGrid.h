#pragma once
// The parts of the editor's grid: headers of a fixed size and the cell
// editor, which is always open in the current cell and writes every change of
// its text into the table at once.
#include <QHeaderView>
#include <QStyledItemDelegate>

#include <functional>

class QAbstractItemView;

namespace ui {

// The grid's headers, as the view's own ones are made. The size of each is
// fixed by the window (the row numbers' width, the captions' height), and that
// size is the only part of its size hint that the grid reads: the header gives
// it instead of measuring its sections' texts in bold, which the grid asks for
// after every change of the row count, even while the window is hidden.
class GridHeader : public QHeaderView {
public:
    GridHeader(Qt::Orientation orientation, QWidget* parent);
    QSize sizeHint() const override;
};

// What the cell editor leaves to its window.
struct CellEditorHooks {
    // The window's own keys (undo, redo, the search, speech); true: taken.
    std::function<bool(QEvent* event)> windowKey;
    // A paste or a drop is coming: a step of its own, not part of the typing.
    std::function<void()> pasteComing;
    // A character key, before the editor gets it.
    std::function<void()> characterKey;
};

class CellDelegate : public QStyledItemDelegate {
public:
    CellDelegate(CellEditorHooks hooks, QAbstractItemView* view);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* editor, QEvent* event) override;

private:
    CellEditorHooks hooks_;
    QAbstractItemView* view_;
};

} // namespace ui
