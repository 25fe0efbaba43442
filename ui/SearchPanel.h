#pragma once
// The editor's search as you type: a strip at the foot of the grid with the
// search box and the count of hits. Each search moves the grid's current cell
// to the hit and marks the found text in the cell editor there, while the
// keyboard stays in the search box.
#include "base/Search.h"

#include <QWidget>

class QLabel;
class QTableView;

namespace base {
class Grid;
}

namespace ui {

class GridModel;
class KeyLineEdit;

class SearchPanel : public QWidget {
    Q_OBJECT
public:
    SearchPanel(const base::Grid& grid, QTableView* view, GridModel* model, QWidget* parent);

    KeyLineEdit* edit() const { return edit_; }
    QLabel* count() const { return count_; }

    // Shows the strip, the grid ending above it, with the keyboard in its box
    // and the box's text marked; a text there is searched for again.
    void open();
    // Hides the strip; the grid takes its whole height and the keyboard.
    void close();
    // Moves to the hit the move asks for and shows the count.
    void find(base::SearchMove move);
    // The next or previous hit; opens the strip when nothing is searched yet.
    void findAgain(base::SearchMove move);

private:
    void setShown(bool shown);

    const base::Grid& grid_;
    QTableView* view_;
    GridModel* model_;
    KeyLineEdit* edit_;
    QLabel* count_;
};

} // namespace ui
