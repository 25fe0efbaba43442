#pragma once
// The editor window: the question table itself, shown as an editable grid.
#include "base/Grid.h"

#include <QWidget>

class QLineEdit;
class QPushButton;
class QTableView;

namespace ui {
class GridModel;
class KeyLineEdit;
} // namespace ui

class TFormEditData : public QWidget {
    Q_OBJECT
public:
    TFormEditData();
    ~TFormEditData() override;

    // The question table: the one in-memory copy of the loaded base.
    base::Grid StringGrid1;
    int EditCol = 0;
    int EditRow = 0;

    ui::KeyLineEdit* Edit1;
    QPushButton* ButtonWrite;
    QPushButton* ButtonDeleteLine;
    QPushButton* ButtonExit;
    QTableView* StringGrid1View;
    ui::GridModel* StringGrid1Model;

    // The save operation: writes the question table into the current file,
    // reloads it and brings the main window back.
    void ButtonWriteClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormShow();
    void applyRowHeights();
};
