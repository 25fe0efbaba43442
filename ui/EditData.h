#pragma once
// The editor window: the question table itself, shown as an editable grid.
#include "base/Grid.h"
#include "base/Search.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTableView;

namespace ui {
class EditHistory;
class GridModel;
class KeyLineEdit;
class LongLineEdit;
class SearchPanel;
} // namespace ui

class TFormEditData : public QWidget {
    Q_OBJECT
public:
    TFormEditData();
    ~TFormEditData() override;

    // The question table: the one in-memory copy of the loaded base.
    base::Grid StringGrid1;
    // The cell that became current last; kept while the window is hidden.
    int EditCol = 0;
    int EditRow = 0;

    ui::LongLineEdit* Edit1;
    QPushButton* ButtonWrite;
    QPushButton* ButtonDeleteLine;
    QPushButton* ButtonExit;
    QPushButton* ButtonTranscribe;
    QTableView* StringGrid1View;
    ui::GridModel* StringGrid1Model;

    // Undo and redo of the changes made here (Ctrl+Z; Ctrl+Y, Ctrl+Shift+Z).
    ui::EditHistory* History;
    // Search as you type (Ctrl+F; F3 and Shift+F3 the next and previous hit).
    ui::SearchPanel* SearchPanel;
    ui::KeyLineEdit* SearchEdit;
    QLabel* SearchCount;

    void StringGrid1SelectCell(int col, int row);
    bool Edit1KeyPress(QChar key);
    void StringGrid1KeyPress();
    void ButtonDeleteLineClick();
    // The speak key: the English cell of the current row.
    void SpeakKeyPress();
    // The transcription key: the suggestion into the current row's empty
    // transcription cell.
    void TranscribeKeyPress();
    // Suggestions for every empty transcription cell, after a Yes/No question.
    void ButtonTranscribeClick();
    // The editor's commands write a cell of the question table through the
    // model's one entry for typed text; the write button shows.
    void writeCell(int col, int row, const QString& text);
    // The save operation: writes the question table into the current file,
    // reloads it and brings the main window back.
    void ButtonWriteClick();
    // The same at a lesson's end: a file changed on disk since the load gets
    // the table's changes merged into it, and records it no longer holds are
    // named to the learner.
    void WriteMerging();

    void UndoClick();
    void RedoClick();
    void FindClick();
    void SearchEditChange();
    void FindNextClick();
    void FindPreviousClick();
    bool SearchEditKeyPress(QChar key);
    // Runs the window's own keys (undo, redo, search) for any of its controls.
    bool windowKey(QEvent* event);

    // Before the window is first shown, the grid gets its model.
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    // Gives the grid its model: at the first showing, so a base loaded while
    // the window was never shown costs the grid nothing.
    void attachModel();
    void applyLayout();
    // Makes the first cell current without it counting as the user's choice.
    void setInitialCell();
    void fitRowNumbers();
    int rowNumberWidth() const;
    // Opens the cell editor in the current cell unless it is open already.
    void openCellEditor();
    void createSearchPanel();
    // Shows a cell an undo step changed.
    void showChangedCell(int col, int row);
    bool settingInitialCell_ = false;
    // The rows' sections have the heights the grid gives them, as applyLayout
    // set them.
    bool rowsAsLaidOut_ = false;
    bool modelAttached_ = false;

public:
    // The cell editor open in the current cell, if any.
    QWidget* cellEditor() const;
};
