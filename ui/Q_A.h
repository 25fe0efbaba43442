#pragma once
// The drill window: asks the chosen questions one by one, judges each answer
// and repeats the mistakes until a pass is clean.
#include "lesson/Drill.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace ui {
class KeyLineEdit;
}

class TFormQ_A : public QWidget {
    Q_OBJECT
public:
    TFormQ_A();

    // Built when the window is first shown.
    QPlainTextEdit* Memo3 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    QLabel* Label1 = nullptr;
    ui::KeyLineEdit* Edit1 = nullptr;
    ui::KeyLineEdit* EditFind = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* Button1 = nullptr;
    QLabel* Label4 = nullptr;

    // The lesson state: passes, asking order, missed positions.
    lesson::Drill drill;

    void CycleForAnswer();
    bool Edit1KeyPress(QChar key);
    bool EditFindKeyPress(QChar key);
    // The speak key: the English of the current question as the drill allows.
    void SpeakKeyPress();

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void FormCreate();
    void FormShow();
    void FormClose();
    void recordAnswer(const lesson::EnterResult& result);

    bool logFailureShown_ = false; // a log that cannot be written is reported once a lesson
};
