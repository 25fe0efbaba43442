#pragma once
// The main window: the loaded question base, the two modes, the lesson
// choice, the history list and the readme or help page.
#include "base/LineList.h"
#include "base/QuestionBase.h"
#include "lesson/History.h"
#include "lesson/Progress.h"
#include "lesson/Selection.h"

#include <QMainWindow>

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QAction;
class QLabel;
class QListWidget;
class QLockFile;
class QMenu;
class QPushButton;

namespace base {
class Grid;
}
namespace ui {
class ClickLabel;
class KeyLineEdit;
class Speaker;
class PageView;
class StatisticsWindow;
} // namespace ui

// The file-open dialog and the current file name it holds.
class TOpenDialog {
public:
    std::string FileName; // native path; a bare name is relative to the current directory
    QString Filter;
    // Shows the dialog; on confirmation makes the chosen file's folder the
    // current directory and returns the file's full path. FileName is set by
    // the caller once the file is loaded, so a failed load keeps the old target.
    std::optional<std::string> Execute();
    // What confirming `path` in the dialog does, for a file chosen elsewhere.
    static std::string Choose(const QString& path);
};

// The lesson selection (Selection, FirstQuestion, QuestionCount) is part of the
// main window's state.
class TFormChoice : public QMainWindow, public lesson::LessonSelection {
    Q_OBJECT
public:
    TFormChoice();
    ~TFormChoice() override;

    base::LineList QuestionLines;
    std::string HomeDir;
    // The clock of the history records; tests freeze it.
    lesson::Clock clock = lesson::localNow;

    QLabel* Label1;
    QLabel* Label2;
    ui::KeyLineEdit* MaskEdit1;
    QLabel* Label3;
    ui::KeyLineEdit* MaskEdit2;
    QPushButton* Button1;
    ui::ClickLabel* Label4;
    QLabel* Label5;
    QListWidget* ListBoxHistory;
    QPushButton* ButtonDeleteHistory;
    ui::PageView* WebBrowser1;
    TOpenDialog OpenDialog1;

    QMenu* FileOperations;
    QAction* FileLoad;
    QAction* FileEdit;
    QAction* AddFromInternet;
    // Other programs' vocabularies in and out.
    QAction* FileImport;
    QAction* FileExport;
    QAction* QuestionChoice;
    QMenu* SortByCount;
    QAction* N3;
    QMenu* N4;
    QAction* N5;
    QAction* WithWord;
    QAction* N1;
    QAction* ExitTorvik;
    QAction* N2;
    QMenu* BreakOfWords;
    QAction* N6;
    // File > Speech: each English question spoken as it is shown, remembered
    // in the settings file of the start-up folder.
    QMenu* Speech;
    QAction* SpeakQuestions;

    // Speech and transcriptions for all the windows.
    ui::Speaker& speaker() { return *Speaker_; }

    // Progress: review what is due today, and the statistics window.
    QMenu* MenuProgress;
    QAction* ReviewToday;
    QAction* Statistics;
    QLabel* LabelDue;
    // The lesson being asked is today's review.
    bool ReviewLesson = false;
    ui::StatisticsWindow* FormStatistics = nullptr; // created when first shown

    // Replaces the content of `table` by the records of the file.
    void PutInGrid(const std::string& fileName, base::Grid& table);
    base::Grid& questionTable();
    base::Grid& lookupTable();

    void QuestionChoiceClick();
    // The direction's switch without its box.
    void switchQuestionDirection();
    void N3Click();
    void FileLoadClick();
    // The load command's steps after its dialog: `chosen` is the confirmed
    // file's full path, nothing when the dialog was cancelled.
    void loadBase(const std::optional<std::string>& chosen);
    // The current file loaded again as it is now, into the line list and the
    // question table.
    void reloadCurrentBase();
    void FileEditClick();
    void FileImportClick();
    void FileExportClick();
    void N1Click();
    void N2Click();

    bool MaskEdit1KeyPress(QChar key);
    void MaskEdit1Exit();
    bool MaskEdit2KeyPress(QChar key);
    void BeginLine();
    void Button1Click();
    void N5Click();
    void WithWordClick();
    void ListBoxHistoryClick();
    void ButtonDeleteHistoryClick();
    // The lesson's end: save, history record, the drill window closes.
    void WriteData();
    void N6Click();
    void Label4DblClick();
    void SpeakQuestionsClick();
    void ReviewTodayClick();
    void StatisticsClick();
    // The answers log and the schedules read from it.
    lesson::Progress& progress() { return *Progress_; }

    // The record count and the due count, each shown whole however large.
    void showRecordCount(std::size_t count);
    void showDueCount(std::size_t count);

    // The modes as the other windows read them.
    lesson::Direction direction() const;
    bool isWordList() const;

    // The folder of the program's executable, where its pages live.
    static std::string programFolder();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void FormClose();
    void createWindow();
    void createControls();
    void setFonts();
    void createMenu();
    void setN3Caption(std::string_view caption);
    void showPage(const char* name);
    void setRecordCount();
    void fitFirstQuestionInput(int digits);
    void UpLoad();
    void LoadHistory();
    void showHistory();
    void startLesson(bool review = false);
    void applyFocus(lesson::Focus focus);
    void createProgressMenu();
    void showDueCount();
    void lockBase();

    std::optional<lesson::History> History_;
    std::unique_ptr<QLockFile> BaseLock_; // the current base, marked as open here
    std::unique_ptr<ui::Speaker> Speaker_;
    // words.DBT, read on a thread of its own while the windows are built;
    // nothing when it was not there as the reading began.
    std::future<std::optional<base::ReadBase>> startRead_;
    // Its records as the creation handling read them, with the file's stamp
    // then, for the first showing's fill of the question table.
    struct StartRecords {
        base::FileStamp stamp;
        base::Grid::Rows rows;
    };
    std::optional<StartRecords> startRecords_;
    std::optional<lesson::Progress> Progress_;
    bool tablesShown_ = false;   // the due count waits for the first showing's tables
    bool dueCountTried_ = false; // counted since the read ahead, or its failure shown
    int dueFontPixels_ = 11;     // the due count's font when its text fits its box
};
