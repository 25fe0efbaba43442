// Speech in the drill window and the editor, the speech setting of the main
// window, the transcription suggestion in the editor and `Torvik --transcribe`.
// The test machines have no sound card: what is spoken is checked through the
// text asked for, and the missing device through the message it gives once.
#include "../core/SoundFifo.h"
#include "FormsFixture.h"

#include "base/Files.h"
#include "base/Settings.h"
#include "tools/Transcription.h"
#include "ui/GridModel.h"
#include "ui/Speaker.h"
#include "ui/Widgets.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testutil::cp;
using testutil::q;
using testutil::readBytes;
using testutil::writeBytes;

const QString kNoDevice = "message: " + q("Изговарянето не е достъпно: няма звуково устройство.");
const QString kNoSpeechData =
    "message: " +
    q("Изговарянето не е достъпно: липсват данните на espeak-ng (пакетът espeak-ng-data).");
const QString kNoTranscriptionData =
    "message: " +
    q("Транскрипцията не е достъпна: липсват данните на espeak-ng (пакетът espeak-ng-data).");

// How much more memory this process has held at its peak since this was made
// than when it was made, in kB (the kernel's high-water mark, set back first).
class PeakGrowth {
public:
    PeakGrowth() : start_((writeBytes("/proc/self/clear_refs", "5"), peakKb())) {}
    long kb() const { return peakKb() - start_; }

private:
    static long peakKb() {
        const std::string status = readBytes("/proc/self/status");
        const std::size_t at = status.find("VmHWM:");
        return at == std::string::npos ? -1 : std::atol(status.c_str() + at + 6);
    }
    long start_;
};

class SpeechTest : public testutil::FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        writeBytes(file("words.DBT"), cp("WORDS\tдуми\tуордс\t\t\t\r\n"
                                         "cat\tкотка\tкет\t0\t0\t\r\n"
                                         "dog\tкуче\t\t0\t0\t\r\n"
                                         "big,large\tголям\t\t0\t0\t\r\n"));
        writeBytes(file("sentences.DBT"), "s\r\n");
    }
    void startForms() {
        start();
        dialogs.take();
    }
    ui::Speaker& speaker() { return FormChoice->speaker(); }
    static void type(QWidget* target, const QString& text) {
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(target, &press);
        }
    }
    // A key as the window system delivers it to the shown, active window,
    // with `target` holding the focus; the window's shortcuts see it first.
    static void press(QWidget* target, Qt::Key key) {
        QWidget* window = target->window();
        ASSERT_TRUE(testutil::activate(window));
        target->setFocus();
        testutil::pressKey(window, key);
        QApplication::processEvents();
    }
    // A click as the window system delivers it to the shown, active window.
    static void click(QWidget* control, QPoint pos = {}) {
        ASSERT_TRUE(testutil::activate(control->window()));
        testutil::clickAt(control, pos);
        QApplication::processEvents();
    }
    void answer(const char* utf8) {
        type(FormQ_A->Edit1, q(utf8));
        QTest::keyClick(FormQ_A->Edit1, Qt::Key_Return);
    }
    // A lesson over rows 2 and 3 in the chosen direction.
    void startLesson(bool englishQuestions) {
        // The program starts with English questions.
        if (!englishQuestions) FormChoice->QuestionChoice->trigger();
        FormChoice->MaskEdit1->setText("2");
        QTest::keyClick(FormChoice->MaskEdit1, Qt::Key_Return);
        FormChoice->MaskEdit2->setText("2");
        QTest::keyClick(FormChoice->MaskEdit2, Qt::Key_Return);
        ASSERT_TRUE(FormQ_A->isVisible());
    }
    void openEditor() {
        FormChoice->FileEdit->trigger();
        QApplication::processEvents();
    }
    void selectCell(int col, int row) {
        FormEditData->StringGrid1View->setCurrentIndex(
            FormEditData->StringGrid1Model->indexOf(col, row));
        QApplication::processEvents();
    }
    base::Grid& grid() { return FormEditData->StringGrid1; }
};

TEST_F(SpeechTest, TheSpeechSubmenuEndsTheFileMenuAndTheMenuBarStaysAsItWas) {
    startForms();
    QStringList bar;
    for (QAction* a : FormChoice->menuBar()->actions())
        bar << ui::plainCaption(a->text());
    EXPECT_FALSE(bar.contains(q("Говор")));
    EXPECT_EQ(bar.mid(0, 8),
              (QStringList{q("Файл"), q("Избор на въпроси"), q("Сортиране"), q("С дума"),
                           q("Помощ"), q("Изход"), "!", q("Разбиване файла на думи")}));
    const QList<QAction*> file = FormChoice->FileOperations->actions();
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(file.mid(0, 3), (QList<QAction*>{FormChoice->FileLoad, FormChoice->FileEdit,
                                               FormChoice->AddFromInternet}));
    EXPECT_EQ(file.back(), FormChoice->Speech->menuAction());
    EXPECT_EQ(ui::plainCaption(FormChoice->Speech->title()), q("Говор"));
    EXPECT_EQ(FormChoice->Speech->actions(), QList<QAction*>{FormChoice->SpeakQuestions});
    EXPECT_EQ(ui::plainCaption(FormChoice->SpeakQuestions->text()),
              q("Изговаряне на английските въпроси"));
    EXPECT_TRUE(FormChoice->SpeakQuestions->isCheckable());
}

TEST_F(SpeechTest, SpeakingTheQuestionsIsOffUntilChosenAndThenRemembered) {
    startForms();
    EXPECT_FALSE(FormChoice->SpeakQuestions->isChecked());
    EXPECT_FALSE(base::fileExists(file("TORVIK.INI")));
    FormChoice->SpeakQuestions->trigger();
    EXPECT_EQ(readBytes(file("TORVIK.INI")), "SpeakQuestions=1\r\n");
    restart();
    EXPECT_TRUE(FormChoice->SpeakQuestions->isChecked());
    FormChoice->SpeakQuestions->trigger();
    EXPECT_EQ(readBytes(file("TORVIK.INI")), "SpeakQuestions=0\r\n");
    restart();
    EXPECT_FALSE(FormChoice->SpeakQuestions->isChecked());
    const QString startMessage = "message: " + q("Въпросите са Английски");
    EXPECT_EQ(dialogs.take(), (QStringList{startMessage, startMessage}));
}

TEST_F(SpeechTest, TheSpeakKeySaysTheEnglishQuestionAndTellsOnceThatThereIsNoSound) {
    startForms();
    startLesson(true);
    dialogs.take();
    EXPECT_EQ(speaker().lastSaid(), "") << "nothing is said unasked";
    press(FormQ_A->Edit1, ui::kSpeakKey);
    EXPECT_EQ(speaker().lastSaid(), "cat");
    EXPECT_EQ(dialogs.take(), QStringList{kNoDevice});
    press(FormQ_A->Edit1, ui::kSpeakKey);
    EXPECT_EQ(dialogs.take(), QStringList{}) << "told once";
    // The key types nothing and leaves the answer alone.
    type(FormQ_A->Edit1, q("котк"));
    press(FormQ_A->Edit1, ui::kSpeakKey);
    EXPECT_EQ(FormQ_A->Edit1->text(), q("котк"));
    answer("а");
    press(FormQ_A->EditFind, ui::kSpeakKey);
    EXPECT_EQ(speaker().lastSaid(), "dog");
}

// What the process writes to its standard error while this lives.
class StderrCapture {
public:
    explicit StderrCapture(const std::string& path) : path_(path) {
        std::fflush(stderr);
        saved_ = ::dup(2);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~StderrCapture() { restore(); }
    std::string text() {
        restore();
        return readBytes(path_);
    }

private:
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }
    std::string path_;
    int saved_ = -1;
};

// Without a sound device the message box tells it; the sound library's own
// English errors stay off the terminal.
TEST_F(SpeechTest, WithoutASoundDeviceNothingIsWrittenOnTheTerminal) {
    startForms();
    startLesson(true);
    dialogs.take();
    StderrCapture capture(file("stderr.txt"));
    press(FormQ_A->Edit1, ui::kSpeakKey);
    const std::string written = capture.text();
    EXPECT_EQ(dialogs.take(), QStringList{kNoDevice});
    EXPECT_EQ(written.find("ALSA"), std::string::npos) << written;
    EXPECT_EQ(written, "");
}

TEST_F(SpeechTest, WithBulgarianQuestionsTheEnglishIsSaidOnlyAfterAWrongAnswer) {
    startForms();
    startLesson(false);
    dialogs.take();
    press(FormQ_A->Edit1, ui::kSpeakKey);
    EXPECT_EQ(speaker().lastSaid(), "") << "the answer is not given away";
    answer("cat");
    press(FormQ_A->Edit1, ui::kSpeakKey);
    EXPECT_EQ(speaker().lastSaid(), "") << "a right answer needs no correction";
    answer("hound");
    EXPECT_EQ(FormQ_A->Label1->text(), q("куче - 3")) << "the repeat pass";
    press(FormQ_A->Edit1, ui::kSpeakKey);
    EXPECT_EQ(speaker().lastSaid(), "dog");
    EXPECT_EQ(dialogs.take(), QStringList{kNoDevice});
}

TEST_F(SpeechTest, WithTheSettingEachEnglishQuestionIsSpokenAsItIsShown) {
    writeBytes(file("TORVIK.INI"), "SpeakQuestions=1\r\n");
    startForms();
    startLesson(true);
    EXPECT_EQ(speaker().lastSaid(), "cat");
    answer("котка");
    EXPECT_EQ(speaker().lastSaid(), "dog");
    answer("куче");
    EXPECT_FALSE(FormQ_A->isVisible()) << "the lesson ran to its end";
    EXPECT_EQ(dialogs.take().count(kNoDevice), 1);
}

TEST_F(SpeechTest, TheSettingNeverSpeaksTheEnglishOfABulgarianQuestion) {
    writeBytes(file("TORVIK.INI"), "SpeakQuestions=1\r\n");
    startForms();
    startLesson(false);
    EXPECT_EQ(speaker().lastSaid(), "");
    answer("cat");
    EXPECT_EQ(speaker().lastSaid(), "");
    EXPECT_EQ(FormQ_A->Label1->text(), q("куче - 3"));
}

TEST_F(SpeechTest, TheEditorSpeaksTheEnglishOfTheCurrentRow) {
    startForms();
    openEditor();
    selectCell(2, 3);
    press(FormEditData->StringGrid1View, ui::kSpeakKey);
    EXPECT_EQ(speaker().lastSaid(), "dog");
    EXPECT_EQ(dialogs.take(), QStringList{kNoDevice});
    EXPECT_FALSE(FormEditData->ButtonWrite->isVisible()) << "speaking changes nothing";
}

// The process's memory map, which names every shared library it has loaded.
std::string mappedLibraries() {
    return readBytes("/proc/self/maps");
}

TEST_F(SpeechTest, EspeakIsLoadedOnlyWhenSpeechOrATranscriptionIsFirstAskedFor) {
    startForms();
    openEditor();
    EXPECT_EQ(mappedLibraries().find("libespeak-ng"), std::string::npos);
    EXPECT_EQ(mappedLibraries().find("libpcaudio"), std::string::npos);
    EXPECT_EQ(mappedLibraries().find("libasound"), std::string::npos);
    selectCell(3, 3);
    press(FormEditData->StringGrid1View, ui::kTranscribeKey);
    EXPECT_EQ(grid().cell(3, 3), cp("дог"));
    EXPECT_NE(mappedLibraries().find("libespeak-ng"), std::string::npos);
}

TEST_F(SpeechTest, TheKeyFillsAnEmptyTranscriptionAndTheSaveWritesIt) {
    startForms();
    openEditor();
    selectCell(3, 3);
    press(FormEditData->StringGrid1View, ui::kTranscribeKey);
    EXPECT_EQ(grid().cell(3, 3), cp("дог"));
    EXPECT_EQ(FormEditData->Edit1->text(), q("дог")) << "the box shows the current cell";
    EXPECT_TRUE(FormEditData->ButtonWrite->isVisible());
    // A transcription that is there stays as it is.
    selectCell(1, 2);
    grid().setCell(3, 2, cp("кът"));
    press(FormEditData->StringGrid1View, ui::kTranscribeKey);
    EXPECT_EQ(grid().cell(3, 2), cp("кът"));
    click(FormEditData->ButtonWrite);
    EXPECT_EQ(readBytes(file("words.DBT")), cp("WORDS\tдуми\tуордс\t\t\t\r\n"
                                               "cat\tкотка\tкът\t0\t0\t\r\n"
                                               "dog\tкуче\tдог\t0\t0\t\r\n"
                                               "big,large\tголям\t\t0\t0\t\r\n"));
    EXPECT_EQ(dialogs.take(), QStringList{});
}

TEST_F(SpeechTest, TheCommandAsksHowManyAndFillsEveryEmptyTranscription) {
    startForms();
    openEditor();
    dialogs.confirmAnswers = {false};
    click(FormEditData->ButtonTranscribe);
    EXPECT_EQ(dialogs.take(),
              QStringList{"confirm: " + q("Празни транскрипции: 2. Да ги попълня ли?")});
    EXPECT_EQ(grid().cell(3, 3), "") << "No fills nothing";
    EXPECT_FALSE(FormEditData->ButtonWrite->isVisible());

    dialogs.confirmAnswers = {true};
    click(FormEditData->ButtonTranscribe);
    EXPECT_EQ(dialogs.take(),
              (QStringList{"confirm: " + q("Празни транскрипции: 2. Да ги попълня ли?"),
                           "progress: " + q("Попълване на транскрипциите...") + " / 2", "step: 2",
                           "message: " + q("Попълнени транскрипции: 2")}));
    click(FormEditData->ButtonTranscribe);
    EXPECT_EQ(dialogs.take(), QStringList{"message: " + q("Няма празни транскрипции.")});
    click(FormEditData->ButtonWrite);
    EXPECT_EQ(readBytes(file("words.DBT")), cp("WORDS\tдуми\tуордс\t\t\t\r\n"
                                               "cat\tкотка\tкет\t0\t0\t\r\n"
                                               "dog\tкуче\tдог\t0\t0\t\r\n"
                                               "big,large\tголям\tбиг,лардж\t0\t0\t\r\n"));
}

// A word list whose marker has no transcription: the marker is no word.
TEST_F(SpeechTest, TheMarkerOfAWordListIsNeitherCountedNorFilled) {
    writeBytes(file("words.DBT"), cp("WORDS\tдуми\t\t\t\t\r\n"
                                     "cat\tкотка\t\t0\t0\t\r\n"
                                     "dog\tкуче\t\t0\t0\t\r\n"
                                     "sun\tслънце\t\t0\t0\t\r\n"));
    startForms();
    openEditor();
    QTableView* view = FormEditData->StringGrid1View;
    for (const int row : {2, 1})
        click(view->viewport(),
              view->visualRect(FormEditData->StringGrid1Model->indexOf(1, row)).center());
    ASSERT_EQ(view->currentIndex(), FormEditData->StringGrid1Model->indexOf(1, 1));
    press(view, ui::kTranscribeKey);
    EXPECT_EQ(grid().cell(3, 1), "") << "the key leaves the marker alone";
    dialogs.confirmAnswers = {true};
    click(FormEditData->ButtonTranscribe);
    EXPECT_EQ(dialogs.take(),
              (QStringList{"confirm: " + q("Празни транскрипции: 3. Да ги попълня ли?"),
                           "progress: " + q("Попълване на транскрипциите...") + " / 3", "step: 3",
                           "message: " + q("Попълнени транскрипции: 3")}));
    click(FormEditData->ButtonWrite);
    EXPECT_EQ(readBytes(file("words.DBT")), cp("WORDS\tдуми\t\t\t\t\r\n"
                                               "cat\tкотка\tкет\t0\t0\t\r\n"
                                               "dog\tкуче\tдог\t0\t0\t\r\n"
                                               "sun\tслънце\tсан\t0\t0\t\r\n"));
}

TEST_F(SpeechTest, AFillIsOneUndoStepAndTheKeyFillsOneCell) {
    startForms();
    openEditor();
    dialogs.confirmAnswers = {true};
    click(FormEditData->ButtonTranscribe);
    ASSERT_EQ(grid().cell(3, 4), cp("биг,лардж"));
    testutil::pressKey(FormEditData, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(grid().cell(3, 3), "") << "the whole fill undone at once";
    EXPECT_EQ(grid().cell(3, 4), "");
    testutil::pressKey(FormEditData, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(grid().cell(3, 3), cp("дог"));
    EXPECT_EQ(grid().cell(3, 4), cp("биг,лардж"));
    testutil::pressKey(FormEditData, Qt::Key_Z, Qt::ControlModifier);
    selectCell(1, 3);
    press(FormEditData->StringGrid1View, ui::kTranscribeKey);
    EXPECT_EQ(grid().cell(3, 3), cp("дог"));
    testutil::pressKey(FormEditData, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(grid().cell(3, 3), "") << "the key's fill is a step of its own";
}

TEST_F(SpeechTest, CancellingTheFillKeepsWhatIsFilledAndStops) {
    std::string text = cp("WORDS\tдуми\tуордс\t\t\t\r\n");
    for (int i = 0; i < 600; ++i)
        text += (i % 2 ? "cat\t\t\t0\t0\t\r\n" : "car\t\t\t0\t0\t\r\n");
    writeBytes(file("words.DBT"), text);
    startForms();
    openEditor();
    dialogs.confirmAnswers = {true};
    dialogs.cancelAtStep = 1;
    click(FormEditData->ButtonTranscribe);
    EXPECT_EQ(dialogs.take(),
              (QStringList{"confirm: " + q("Празни транскрипции: 600. Да ги попълня ли?"),
                           "progress: " + q("Попълване на транскрипциите...") + " / 600",
                           "step: 250", "message: " + q("Попълнени транскрипции: 250")}));
    EXPECT_EQ(tools::rowsWithoutTranscription(grid()).front(), 252)
        << "rows 2 to 251 are filled, the batch after the cancel is not";
    EXPECT_TRUE(FormEditData->ButtonWrite->isVisible());
}

// The fill passes over a cell far longer than any sentence and fills the rest.
TEST_F(SpeechTest, TheFillLeavesAHugeCellWithoutASuggestion) {
    std::string huge;
    while (huge.size() < 10u * (1u << 20))
        huge += "big dog ";
    writeBytes(file("words.DBT"), cp("WORDS\tдуми\t\t\t\t\r\ncat\tкотка\t\t0\t0\t\r\n") + huge +
                                      cp("\tкуче\t\t0\t0\t\r\ndog\tкуче\t\t0\t0\t\r\n"));
    startForms();
    openEditor();
    dialogs.confirmAnswers = {true};
    click(FormEditData->ButtonTranscribe);
    EXPECT_EQ(dialogs.take(),
              (QStringList{"confirm: " + q("Празни транскрипции: 3. Да ги попълня ли?"),
                           "progress: " + q("Попълване на транскрипциите...") + " / 3", "step: 3",
                           "message: " + q("Попълнени транскрипции: 2")}));
    EXPECT_EQ(grid().cell(3, 2), cp("кет"));
    EXPECT_EQ(grid().cell(3, 3), "");
    EXPECT_EQ(grid().cell(3, 4), cp("дог"));
}

// Without espeak-ng's data (pointed at an empty folder) the program starts,
// every lesson runs, and speech and suggestion say they are not available.
class NoSpeechDataTest : public SpeechTest {
protected:
    testutil::TempDir empty;
    void SetUp() override {
        ::setenv("ESPEAK_DATA_PATH", empty.path().c_str(), 1);
        SpeechTest::SetUp();
    }
    void TearDown() override {
        SpeechTest::TearDown();
        ::unsetenv("ESPEAK_DATA_PATH");
    }
};

TEST_F(NoSpeechDataTest, LessonsRunAndSpeechAndSuggestionSaySo) {
    writeBytes(file("TORVIK.INI"), "SpeakQuestions=1\r\n");
    startForms();
    startLesson(true);
    EXPECT_EQ(dialogs.take(), QStringList{kNoSpeechData});
    press(FormQ_A->Edit1, ui::kSpeakKey);
    answer("котка");
    answer("куче");
    EXPECT_FALSE(FormQ_A->isVisible()) << "the lesson ran to its end";
    EXPECT_EQ(dialogs.take(), QStringList{}) << "told once";

    openEditor();
    selectCell(3, 3);
    press(FormEditData->StringGrid1View, ui::kTranscribeKey);
    EXPECT_EQ(dialogs.take(), QStringList{kNoTranscriptionData});
    click(FormEditData->ButtonTranscribe);
    EXPECT_EQ(dialogs.take(), QStringList{kNoTranscriptionData}) << "asked nothing";
    EXPECT_EQ(grid().cell(3, 3), "");
    EXPECT_FALSE(FormEditData->ButtonWrite->isVisible());
}

// With a sound device (ALSA's output into a pipe that the test reads): nothing
// is reported, the lesson and the typing go on while each question is spoken,
// and the next key cuts what is being said.
class SoundDeviceTest : public SpeechTest {
protected:
    testutil::SoundFifo device;
};

TEST_F(SoundDeviceTest, QuestionsAreSpokenWhileTheLearnerTypesAndNothingIsReported) {
    writeBytes(file("TORVIK.INI"), "SpeakQuestions=1\r\n");
    startForms();
    startLesson(true);
    EXPECT_EQ(speaker().lastSaid(), "cat");
    type(FormQ_A->Edit1, q("кот"));
    press(FormQ_A->Edit1, ui::kSpeakKey);
    EXPECT_EQ(FormQ_A->Edit1->text(), q("кот"));
    type(FormQ_A->Edit1, q("ка"));
    QTest::keyClick(FormQ_A->Edit1, Qt::Key_Return);
    EXPECT_EQ(speaker().lastSaid(), "dog");
    answer("куче");
    EXPECT_FALSE(FormQ_A->isVisible()) << "the lesson ran to its end";
    EXPECT_EQ(readBytes(file("words.DBT")), cp("WORDS\tдуми\tуордс\t\t\t\r\n"
                                               "cat\tкотка\tкет\t-1\t0\t\r\n"
                                               "dog\tкуче\t\t-1\t0\t\r\n"
                                               "big,large\tголям\t\t0\t0\t\r\n"));
    EXPECT_EQ(dialogs.take(), QStringList{});
}

TEST_F(SoundDeviceTest, TheNextKeyStopsTheQuestionBeingSpoken) {
    const char* longQuestion = "The quick brown fox jumps over the lazy dog and runs far away "
                               "into the dark green forest before the night comes";
    writeBytes(file("words.DBT"), cp("WORDS\tдуми\tуордс\t\t\t\r\n") + longQuestion +
                                      cp("\tлисица\t\t0\t0\t\r\n") + longQuestion +
                                      cp("\tлисицата\t\t0\t0\t\r\n"));
    writeBytes(file("TORVIK.INI"), "SpeakQuestions=1\r\n");
    startForms();
    startLesson(true);
    // The first question is heard to its end.
    ASSERT_TRUE(device.waitForBytes(100000)) << device.bytes();
    device.waitForQuiet();
    const std::size_t whole = device.bytes();
    answer("лисица");
    EXPECT_EQ(speaker().lastSaid(), longQuestion);
    // The same text again, and a key soon after it begins.
    ASSERT_TRUE(device.waitForBytes(whole + 4096));
    testutil::typeKeys(FormQ_A, q("л"));
    EXPECT_EQ(FormQ_A->Edit1->text(), q("л"));
    device.waitForQuiet();
    EXPECT_LT(device.bytes() - whole, whole / 2) << "the key cut the question";
    EXPECT_EQ(dialogs.take(), QStringList{});
}

// Megabytes of English in one cell: the window shows the question at once and
// takes the keys while the speech is being made; only the spoken start of the
// text is given to the synthesis, and the next key or question cuts it.
TEST_F(SoundDeviceTest, AHugeQuestionIsSpokenByItsStartWhileTheLessonGoesOn) {
    std::string huge;
    while (huge.size() < (1u << 20))
        huge += "The cat sat on the mat and looked at the dog. ";
    writeBytes(file("words.DBT"), cp("WORDS\tдуми\tуордс\t\t\t\r\n") + huge +
                                      cp("\tкотка\t\t0\t0\t\r\ndog\tкуче\t\t0\t0\t\r\n"));
    writeBytes(file("TORVIK.INI"), "SpeakQuestions=1\r\n");
    startForms();
    const PeakGrowth peak;
    startLesson(true);
    ASSERT_TRUE(testutil::activate(FormQ_A));
    testutil::typeKeys(FormQ_A, q("к"));
    EXPECT_EQ(FormQ_A->Edit1->text(), q("к")) << "the key reached the answer box";
    const std::string said = speaker().lastSaid();
    EXPECT_LE(said.size(), tools::kLongestSpokenText);
    EXPECT_GE(said.size(), tools::kLongestSpokenText - 50);
    EXPECT_EQ(huge.substr(0, said.size() + 1), said + " ") << "whole words from the start";
    EXPECT_LT(peak.kb(), 100 * 1024) << "kB more at the peak";

    // The speech goes on behind the window, and the next question cuts it.
    ASSERT_TRUE(device.waitForBytes(4096)) << device.bytes();
    type(FormQ_A->Edit1, q("отка"));
    QTest::keyClick(FormQ_A->Edit1, Qt::Key_Return);
    EXPECT_EQ(speaker().lastSaid(), "dog");
    answer("куче");
    EXPECT_FALSE(FormQ_A->isVisible()) << "the lesson ran to its end";
    device.waitForQuiet();
    // The spoken start alone is about a minute of speech (2.6 MB).
    EXPECT_LT(device.bytes(), 1000000u) << "the next question cut the first";
    EXPECT_EQ(dialogs.take(), QStringList{});
}

// Ten megabytes in an English cell, as words and as one run of letters: the
// speak key says the start, the transcription key suggests nothing for a text
// longer than any sentence, and both keys answer at once for the next row.
TEST_F(SoundDeviceTest, TheEditorsKeysAnswerAtOnceOnAHugeCell) {
    std::string words;
    while (words.size() < 10u * (1u << 20))
        words += "big dog ";
    const std::string letters(10u * (1u << 20), 'a');
    writeBytes(file("words.DBT"), cp("WORDS\tдуми\t\t\t\t\r\n") + words +
                                      cp("\tкуче\t\t0\t0\t\r\n") + letters +
                                      cp("\tа\t\t0\t0\t\r\ndog\tкуче\t\t0\t0\t\r\n"));
    startForms();
    openEditor();
    const PeakGrowth peak;
    const struct {
        int row;
        const std::string& english;
        bool cutAtBlank;
    } cases[] = {{2, words, true}, {3, letters, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        selectCell(3, c.row);
        press(FormEditData->StringGrid1View, ui::kSpeakKey);
        const std::string said = speaker().lastSaid();
        EXPECT_LE(said.size(), tools::kLongestSpokenText);
        EXPECT_GE(said.size(), tools::kLongestSpokenText - 10);
        EXPECT_EQ(c.english.substr(0, said.size()), said) << "the start of the cell";
        if (c.cutAtBlank) {
            EXPECT_EQ(c.english[said.size()], ' ') << "a word is never cut";
        }
        press(FormEditData->StringGrid1View, ui::kTranscribeKey);
        EXPECT_EQ(grid().cell(3, c.row), "") << "no suggestion";
    }
    selectCell(3, 4);
    press(FormEditData->StringGrid1View, ui::kSpeakKey);
    EXPECT_EQ(speaker().lastSaid(), "dog");
    press(FormEditData->StringGrid1View, ui::kTranscribeKey);
    EXPECT_EQ(grid().cell(3, 4), cp("дог"));
    EXPECT_EQ(FormEditData->Edit1->text(), q("дог"));
    EXPECT_LT(peak.kb(), 100 * 1024) << "kB more at the peak";
    EXPECT_EQ(dialogs.take(), QStringList{});
}

// The program itself, with no display at all: the option is answered before
// any window system is touched.
TEST(TranscribeProgram, RunsWithoutADisplayAndHelpListsIt) {
    const auto [status, output] = testutil::runCommand(
        "printf 'water\\nbig,large\\n' | env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb '" +
        std::string(TRAINER_TORVIK) + "' --transcribe");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(output, "water\t" + std::string("уотър") + "\nbig,large\tбиг,лардж\n");
    const auto [helpStatus, help] = testutil::runCommand("env -u DISPLAY QT_QPA_PLATFORM=xcb '" +
                                                         std::string(TRAINER_TORVIK) + "' --help");
    EXPECT_EQ(helpStatus, 0);
    EXPECT_NE(help.find("--transcribe"), std::string::npos);
}

// `Torvik --transcribe` as a child process with a pipe each way. Each line is
// answered before the next is written, so the program transcribes one line at
// a time, as it does for a person typing.
class TranscribeChild {
public:
    TranscribeChild() {
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], STDIN_FILENO);
            ::dup2(out[1], STDOUT_FILENO);
            ::execl(TRAINER_TORVIK, TRAINER_TORVIK, "--transcribe", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        to_ = ::fdopen(in[1], "w");
        from_ = ::fdopen(out[0], "r");
    }
    ~TranscribeChild() {
        if (to_) std::fclose(to_); // the end of the input ends the program
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
        if (from_) std::fclose(from_);
    }
    TranscribeChild(const TranscribeChild&) = delete;
    TranscribeChild& operator=(const TranscribeChild&) = delete;

    // The answer to one line, without its line end.
    std::string ask(const std::string& line) {
        if (!to_ || !from_) return {};
        std::fputs((line + "\n").c_str(), to_);
        std::fflush(to_);
        std::string answer;
        for (int c = std::fgetc(from_); c != EOF && c != '\n'; c = std::fgetc(from_))
            answer += static_cast<char>(c);
        return answer;
    }
    // The child's resident memory in kB.
    long residentKb() const {
        const std::string status = readBytes("/proc/" + std::to_string(pid_) + "/status");
        const std::size_t at = status.find("VmRSS:");
        return at == std::string::npos ? -1 : std::atol(status.c_str() + at + 6);
    }

private:
    pid_t pid_ = -1;
    std::FILE* to_ = nullptr;
    std::FILE* from_ = nullptr;
};

// Each transcription switches between the British and the American voice;
// 18 000 more of them must not cost more memory (espeak-ng 1.51 lost 2.7 KB at
// each, 47 MB in all).
TEST(TranscribeProgram, LineAfterLineTheMemoryStaysFlat) {
    TranscribeChild child;
    const char* lines[][2] = {{"water", "уотър"},
                              {"big,large", "биг,лардж"},
                              {"cat", "кет"},
                              {"good morning", "гуд морнинг"}};
    auto askMany = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            const auto& [english, cyrillic] = lines[i % 4];
            const std::string answer = child.ask(english);
            if (answer != std::string(english) + "\t" + cyrillic) return answer;
        }
        return std::string();
    };
    ASSERT_EQ(askMany(0, 2000), "");
    const long early = child.residentKb();
    ASSERT_GT(early, 0);
    ASSERT_EQ(askMany(2000, 20000), "");
    const long late = child.residentKb();
    EXPECT_LT(late - early, 4096) << early << " kB after 2 000 lines, " << late
                                  << " kB after 20 000";
}

} // namespace

namespace {

TEST(HelpPage, DescribesSpeechAndTheSuggestionInWindows1251) {
    const std::string page = testutil::readBytes(TRAINER_PAGES_DIR "/help.htm");
    for (const char* text : {"Говор и транскрипция", "Изговаряне на английските въпроси",
                             "Транскрипции", "TORVIK.INI", "--transcribe"})
        EXPECT_NE(page.find(testutil::cp(text)), std::string::npos) << text;
    EXPECT_NE(page.find("<b>F5</b>"), std::string::npos);
    EXPECT_NE(page.find("<b>F6</b>"), std::string::npos);
    // The new text is in the page's own code page, not in UTF-8.
    EXPECT_EQ(page.find("Говор"), std::string::npos);
}

} // namespace
