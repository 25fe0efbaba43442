// A base that changes on disk while the trainer has it open: another copy of
// the program, a text editor or a sync program. A lesson's end keeps their
// changes; the editor's "Запис" asks; a base open in another copy is said so.
#include "FormsFixture.h"

#include "ui/EditData.h"
#include "ui/Q_A.h"
#include "ui/Widgets.h"

#include <QKeyEvent>
#include <QLockFile>
#include <QPushButton>
#include <QTableView>

#include <cstdio>
#include <filesystem>

namespace {

using testutil::cp;
using testutil::q;
using testutil::readBytes;
using testutil::writeBytes;

std::string line(const char* en, const char* bg, const char* counter) {
    return std::string(en) + "\t" + bg + "\t\t" + counter + "\t\t\r\n";
}

const std::string kBase = line("one", "edno", "") + line("two", "dve", "") +
                          line("three", "tri", "") + line("four", "chetiri", "") +
                          line("five", "pet", "");

class ChangedBase : public testutil::FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        writeBytes(file("words.DBT"), kBase);
        writeBytes(file("sentences.DBT"), "s\r\n");
    }
    static void enter(QWidget* target) { QTest::keyClick(target, Qt::Key_Return); }
    static void type(QWidget* target, const QString& text) {
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(target, &press);
        }
    }
    // A lesson of `count` records from `first`, every answer right.
    void lessonStarts(const char* first, const char* count) {
        FormChoice->MaskEdit1->setText(first);
        enter(FormChoice->MaskEdit1);
        FormChoice->MaskEdit2->setText(count);
        enter(FormChoice->MaskEdit2);
        ASSERT_TRUE(FormQ_A->isVisible());
    }
    void answerAll(const std::map<std::string, const char*>& answers) {
        while (FormQ_A->isVisible()) {
            const std::string question = FormQ_A->Label1->text().toStdString();
            const std::string english = question.substr(0, question.find(" - "));
            ASSERT_TRUE(answers.count(english)) << question;
            type(FormQ_A->Edit1, q(answers.at(english)));
            enter(FormQ_A->Edit1);
        }
    }
    // Replaces the file as a sync program does: a new file renamed over it.
    void replaceByRename(const std::string& bytes) {
        writeBytes(file(".sync.tmp"), bytes);
        ASSERT_EQ(std::rename(file(".sync.tmp").c_str(), file("words.DBT").c_str()), 0);
    }
};

const std::map<std::string, const char*> kAnswers = {
    {"one", "edno"}, {"two", "dve"}, {"three", "tri"}, {"four", "chetiri"}, {"five", "pet"}};

TEST_F(ChangedBase, ALessonsEndKeepsWhatAnotherProgramChangedMeanwhile) {
    start();
    dialogs.take();
    lessonStarts("1", "2");
    // Meanwhile: another copy's lesson on record 4, a text editor's new record.
    writeBytes(file("words.DBT"), line("one", "edno", "") + line("two", "dve", "") +
                                      line("three", "tri", "") + line("four", "chetiri", "-1") +
                                      line("five", "pet", "") + line("six", "shest", ""));
    answerAll(kAnswers);
    EXPECT_EQ(readBytes(file("words.DBT")), line("one", "edno", "-1") + line("two", "dve", "-1") +
                                                line("three", "tri", "") +
                                                line("four", "chetiri", "-1") +
                                                line("five", "pet", "") + line("six", "shest", ""));
    EXPECT_EQ(FormChoice->QuestionLines.count(), 6u);
    EXPECT_EQ(FormChoice->questionTable().cell(1, 6), "six") << "the table holds what was written";
    EXPECT_TRUE(dialogs.take().filter("message: ").isEmpty()) << "nothing to tell";
}

TEST_F(ChangedBase, ARecordDeletedMeanwhileIsNamedAndNotWrittenBack) {
    start();
    dialogs.take();
    lessonStarts("2", "2");
    replaceByRename(line("one", "edno", "") + line("three", "tri", "") +
                    line("four", "chetiri", "") + line("five", "pet", ""));
    answerAll(kAnswers);
    EXPECT_EQ(readBytes(file("words.DBT")), line("one", "edno", "") + line("three", "tri", "-1") +
                                                line("four", "chetiri", "") +
                                                line("five", "pet", ""));
    const QStringList seen = dialogs.take();
    ASSERT_EQ(seen.filter("message: ").size(), 1) << seen.join('\n').toStdString();
    EXPECT_EQ(seen.filter("message: ").front(),
              "message: " + q(("Файлът „" + file("words.DBT") +
                               "“ беше променен, докато урокът вървеше. Броячите на урока са "
                               "записани в него, без да се губят другите промени, но тези записи "
                               "вече ги няма във файла и промените в тях не са записани: „two“")
                                  .c_str()));
    EXPECT_TRUE(FormChoice->isVisible());
}

// The editor's "Запис" on a changed file: each answer of its question, the
// safe one first (Enter and Esc give it).
TEST_F(ChangedBase, TheEditorsWriteAsksAndTheSafeAnswerLosesNothing) {
    const std::string outside = line("one", "edno", "7") + line("two", "dve", "");
    const QString question =
        "choose: " +
        q(("Файлът „" + file("words.DBT") +
           "“ е променен, откакто е зареден (от друга програма или от друго копие на тази). "
           "Какво да направя с промените в този прозорец?")
              .c_str()) +
        q(" / Зареди файла, както е сега | Запиши таблицата върху него | Отказ");
    struct Case {
        const char* what;
        std::deque<int> choose;
        std::deque<bool> confirm;
        std::string saved;
        bool editorStays;
        std::string tableFirst; // the English text of record 1 afterwards
    };
    const Case cases[] = {
        {"cancel", {2}, {}, outside, true, "oneX"},
        {"the default", {}, {}, outside, true, "oneX"},
        {"write over",
         {1},
         {},
         line("oneX", "edno", "") + kBase.substr(line("one", "edno", "").size()),
         false,
         "oneX"},
        {"load, then no", {0}, {false}, outside, true, "oneX"},
        {"load, then yes", {0}, {true}, outside, true, "one"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(file("words.DBT"), kBase);
        restart();
        FormChoice->FileEdit->trigger();
        ASSERT_TRUE(testutil::activate(FormEditData));
        testutil::pressKey(FormEditData, Qt::Key_End); // in the first cell
        testutil::typeKeys(FormEditData, "X");
        writeBytes(file("words.DBT"), outside);
        dialogs.take();
        dialogs.chooseAnswers = c.choose;
        dialogs.confirmAnswers = c.confirm;
        testutil::clickAt(FormEditData->ButtonWrite);
        const QStringList seen = dialogs.take();
        ASSERT_FALSE(seen.isEmpty());
        EXPECT_EQ(seen.front(), question);
        EXPECT_EQ(readBytes(file("words.DBT")), c.saved);
        EXPECT_EQ(FormEditData->isVisible(), c.editorStays);
        EXPECT_EQ(FormChoice->questionTable().cell(1, 1), c.tableFirst);
        if (std::string(c.what) == "load, then yes") {
            EXPECT_EQ(FormChoice->questionTable().cell(4, 1), "7");
            EXPECT_EQ(FormChoice->QuestionLines.count(), 2u);
            EXPECT_FALSE(FormEditData->ButtonWrite->isVisible());
        }
    }
}

TEST_F(ChangedBase, AnUnchangedFileIsWrittenWithoutAQuestion) {
    start();
    FormChoice->FileEdit->trigger();
    ASSERT_TRUE(testutil::activate(FormEditData));
    testutil::pressKey(FormEditData, Qt::Key_End);
    testutil::typeKeys(FormEditData, "X");
    // Touched only: its time changes, its bytes do not.
    writeBytes(file("words.DBT"), kBase);
    dialogs.take();
    testutil::clickAt(FormEditData->ButtonWrite);
    EXPECT_TRUE(dialogs.take().filter("choose: ").isEmpty());
    EXPECT_EQ(readBytes(file("words.DBT")),
              line("oneX", "edno", "") + kBase.substr(line("one", "edno", "").size()));
}

TEST_F(ChangedBase, ABaseOpenInAnotherCopyIsSaidSoAndTheLearnerGoesOn) {
    QLockFile other(QString::fromStdString(file(".words.DBT.lock")));
    ASSERT_TRUE(other.tryLock(0));
    start();
    const QStringList seen = dialogs.take();
    EXPECT_TRUE(seen.contains(
        "message: " +
        q(("Файлът „words.DBT“ е отворен и в друго копие на програмата (процес " +
           std::to_string(QCoreApplication::applicationPid()) +
           "). Можете да продължите: краят на урока записва броячите си, без да изтрива "
           "промените на другото копие, а „Запис“ в редакцията пита, преди да запише върху тях.")
              .c_str())))
        << seen.join('\n').toStdString();
    EXPECT_TRUE(FormChoice->isVisible());
    EXPECT_EQ(FormChoice->QuestionLines.count(), 5u);
}

// The program tries the start-up base's lock as it starts, on a thread of its
// own; the main window takes that lock: the other copy is said once, and this
// copy's own lock is the one it holds.
TEST_F(ChangedBase, TheLockTriedAsTheProgramStartsIsTheMainWindows) {
    {
        QLockFile other(QString::fromStdString(file(".words.DBT.lock")));
        ASSERT_TRUE(other.tryLock(0));
        ui::startLockingBase();
        start();
        EXPECT_EQ(dialogs.take().filter(q("друго копие")).size(), 1);
    }
    restart();
    EXPECT_TRUE(dialogs.take().filter(q("друго копие")).isEmpty());
    ui::destroyForms();
    ui::startLockingBase();
    start();
    EXPECT_TRUE(dialogs.take().filter(q("друго копие")).isEmpty()) << "its own lock";
    EXPECT_EQ(readBytes(file(".words.DBT.lock"))
                  .rfind(std::to_string(QCoreApplication::applicationPid()) + "\n", 0),
              0u);
}

// A base the main window cannot read is not marked as open: the lock tried
// for it at the start is let go.
TEST_F(ChangedBase, TheStartLockOfABaseThatCannotBeReadIsLetGo) {
    writeBytes(file("elsewhere.DBT"), kBase);
    std::filesystem::remove(file("words.DBT"));
    std::filesystem::create_symlink(file("elsewhere.DBT"), file("words.DBT"));
    ui::startLockingBase();
    start();
    EXPECT_FALSE(dialogs.take().filter("error: ").isEmpty());
    EXPECT_FALSE(std::filesystem::exists(file(".words.DBT.lock")));
}

// A copy that crashed leaves its lock file; its process is gone, so the lock
// no longer counts.
TEST_F(ChangedBase, ALockLeftByACrashedCopyIsNoLock) {
    writeBytes(file(".words.DBT.lock"),
               "999999999\nTorvik\n" + QSysInfo::machineHostName().toStdString() + "\n");
    start();
    EXPECT_TRUE(dialogs.take().filter(q("друго копие")).isEmpty());
    EXPECT_EQ(readBytes(file(".words.DBT.lock"))
                  .rfind(std::to_string(QCoreApplication::applicationPid()) + "\n", 0),
              0u)
        << "this copy holds it now";
    restart();
    EXPECT_TRUE(dialogs.take().filter(q("друго копие")).isEmpty()) << "its own lock is let go";
}

} // namespace
