#pragma once
// The one adapter from a core grid to Qt's item views: data rows 1..n and
// columns 1..6 become the model's cells, row 0 and column 0 its headers.
// A load is announced as one reset, never row by row.
#include "base/Grid.h"

#include <QAbstractTableModel>

namespace ui {

// Where the text typed into the grid goes when the window keeps an undo
// history of it; without one it goes straight into the grid.
class CellEditSink {
public:
    // `text` is a field's text already (CP1251, no separators); `typing` marks a
    // change of the cell editor's text as the learner types.
    virtual void enterText(int col, int row, std::string text, bool typing) = 0;

protected:
    ~CellEditSink() = default;
};

class GridModel : public QAbstractTableModel, private base::GridObserver {
    Q_OBJECT
public:
    // The most characters of a cell the view draws: a cell shows far fewer,
    // and the view lays out all it is given, on every paint (5 MB take 0.4 s).
    // The edit role gives the whole cell.
    static constexpr std::size_t kDisplayLength = 1024;

    explicit GridModel(base::Grid& grid, QObject* parent = nullptr);
    ~GridModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The one way typed, pasted or dropped text enters the grid (the cell
    // editor's and the edit box's alike), with the separators a field cannot
    // hold made blanks; columns and rows 0 included.
    void typeIn(int col, int row, const QString& text);
    // Typing in a long cell whose editor shows a stretch of it: the cell's
    // first `head` and last `tail` bytes stay as they are, and `stretch` (a
    // field's text already) comes between them, as typing does. False, with
    // nothing done, when the cell is shorter than `head` and `tail` together.
    bool typeStretch(const QModelIndex& index, std::size_t head, std::string_view stretch,
                     std::size_t tail);
    // True when the cell holds only what a field may (see base::fieldText).
    bool holdsFieldText(const QModelIndex& index) const;

    void setEditSink(CellEditSink* sink) { sink_ = sink; }

    // Grid coordinates of a model index and back.
    static int gridCol(const QModelIndex& index) { return index.column() + 1; }
    static int gridRow(const QModelIndex& index) { return index.row() + 1; }
    QModelIndex indexOf(int col, int row) const { return index(row - 1, col - 1); }

signals:
    // A save left every row and cell as it was: the model is not reset, and
    // the views go back to the state a reset leaves.
    void savedInPlace();

private:
    void gridAboutToReset() override;
    void gridReset() override;
    void cellChanged(int col, int row) override;
    void gridSavedInPlace() override;

    void enter(int col, int row, const QString& text, bool typing);
    void enterField(int col, int row, std::string field, bool typing);

    base::Grid& grid_;
    CellEditSink* sink_ = nullptr;
};

} // namespace ui
