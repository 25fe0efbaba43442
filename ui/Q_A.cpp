#include "ui/Q_A.h"

#include "base/Cp1251.h"
#include "base/Errors.h"
#include "base/Files.h"
#include "base/Messages.h"
#include "base/PositionFile.h"
#include "tools/LookUp.h"
#include "ui/Choice.h"
#include "ui/Dialogs.h"
#include "ui/EditData.h"
#include "ui/FindData.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/Speaker.h"
#include "ui/TextCodec.h"
#include "ui/Widgets.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>

using ui::qs;

namespace {

const QString kSansSerif = QStringLiteral("MS Sans Serif");

QPlainTextEdit* memo(QWidget* parent, const char* name, int left, int top, int width, int height,
                     bool scrollBar) {
    auto* box = ui::place<QPlainTextEdit>(parent, name, left, top, width, height);
    box->setReadOnly(true);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setVerticalScrollBarPolicy(scrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return box;
}

} // namespace

TFormQ_A::TFormQ_A() {
    setObjectName(QStringLiteral("FormQ_A"));
    setWindowTitle(QStringLiteral("FormQ_A"));
    connect(new QShortcut(QKeySequence(ui::kSpeakKey), this), &QShortcut::activated, this,
            ui::guardedHandler(this, &TFormQ_A::SpeakKeyPress));
    resize(537, 430);
    move(341, 199);
    FormCreate();
}

// The controls are built as the window is first shown: a run without a lesson
// lays out none of their texts and loads none of their fonts.
void TFormQ_A::setVisible(bool visible) {
    if (visible && !Memo1) createControls();
    QWidget::setVisible(visible);
}

void TFormQ_A::createControls() {
    Memo3 = memo(this, "Memo3", 0, 0, 537, 49, false);
    Memo3->setFont(ui::fixedFont(16));
    Memo3->setAccessibleName(QStringLiteral("Транскрипция"));
    Memo1 = memo(this, "Memo1", 0, 48, 537, 233, true);
    Memo1->setFont(ui::pixelFont(kSansSerif, 16));
    Memo1->setAccessibleName(QStringLiteral("Грешни отговори и броячите им"));
    // The review box lines up the expected answer over the typed one.
    Memo2 = memo(this, "Memo2", 0, 280, 537, 81, true);
    Memo2->setFont(ui::fixedFont(16));
    Memo2->setAccessibleName(QStringLiteral("Очакван и написан отговор"));

    Label1 = ui::place<QLabel>(this, "Label1", 0, 360, 533, 23);
    Label1->setFont(ui::pixelFont(kSansSerif, 19));
    ui::setLabelColor(Label1, ui::kAqua);

    Edit1 = ui::place<ui::KeyLineEdit>(this, "Edit1", 0, 384, 449, 28);
    Edit1->setFont(ui::pixelFont(kSansSerif, 16));
    Edit1->setMaxLength(1 << 24);
    Edit1->setAccessibleName(QStringLiteral("Отговор"));
    Edit1->onKeyPress = ui::guardedHandler(this, &TFormQ_A::Edit1KeyPress);

    EditFind = ui::place<ui::KeyLineEdit>(this, "EditFind", 448, 384, 89, 21, qs(msg::kSearch));
    EditFind->setAccessibleName(QStringLiteral("Търсене в речника"));
    EditFind->onKeyPress = ui::guardedHandler(this, &TFormQ_A::EditFindKeyPress);

    Label3 = ui::place<QLabel>(this, "Label3", 0, 410, 360, 18);
    Label3->setFont(ui::pixelFont(kSansSerif, 13));
    Button1 = ui::place<QPushButton>(this, "Button1", 373, 411, 51, 17, qs(msg::kExit));
    // The expected word count, for word lists only: empty on a sentence list.
    Label4 = ui::place<QLabel>(this, "Label4", 440, 410, 97, 18);
    ui::fitLabelFont(Label4, kSansSerif, 16, {qs(msg::kWordCount) + "10"});
    QPalette red = Label4->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label4->setPalette(red);

    setTabOrder(Memo1, Memo2);
    setTabOrder(Memo2, Edit1);
    setTabOrder(Edit1, EditFind);
    setTabOrder(EditFind, Button1);
    setTabOrder(Button1, Memo3);
    connect(Button1, &QPushButton::clicked, this, &QWidget::close);
}

void TFormQ_A::FormCreate() {
    if (base::fileExists("POSITION2.PO")) {
        ui::guarded([this] {
            base::readPositionFile(
                "POSITION2.PO", [this](int left) { move(left, y()); },
                [this](int top) { move(x(), top); });
        });
    }
}

void TFormQ_A::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) ui::guarded([this] { FormShow(); });
}

void TFormQ_A::FormShow() {
    // The caption names the lesson's kind: the sort mode, or a review.
    const QString kind =
        FormChoice->ReviewLesson ? qs(msg::kReviewLesson) : FormChoice->Label4->text();
    setWindowTitle(kind + " - " + ui::pathToQt(FormChoice->OpenDialog1.FileName));
    Memo2->clear();
    Memo1->clear();
    logFailureShown_ = false;
    activateWindow();
    Edit1->setFocus();
    drill.start(FormEditData->StringGrid1, *FormChoice, FormChoice->direction(),
                FormChoice->isWordList());
    CycleForAnswer();
}

void TFormQ_A::CycleForAnswer() {
    FormChoice->speaker().stop();
    const auto prompt = drill.CycleForAnswer();
    if (!prompt) {
        FormChoice->WriteData();
        return;
    }
    Label1->setText(ui::toQt(prompt->question));
    Edit1->clear();
    Memo3->setPlainText(ui::toQt(prompt->transcription));
    Label3->setText(ui::toQt(prompt->left));
    Label4->setText(prompt->wordCount ? ui::toQt(*prompt->wordCount) : QString());
    if (FormChoice->SpeakQuestions->isChecked() && drill.asksEnglish())
        FormChoice->speaker().say(drill.englishToSpeak());
}

void TFormQ_A::SpeakKeyPress() {
    const std::string english = drill.englishToSpeak();
    if (!english.empty()) FormChoice->speaker().say(english);
}

bool TFormQ_A::Edit1KeyPress(QChar key) {
    if (key == QChar(27)) {
        Edit1->clear();
        Edit1->setFocus();
        return true;
    }
    if (key != QChar(13)) return false;
    const auto result = drill.enter(ui::fromQt(Edit1->text()));
    recordAnswer(result);
    for (const auto& line : result.memo1)
        Memo1->appendPlainText(ui::toQt(line));
    for (const auto& line : result.memo2)
        Memo2->appendPlainText(ui::toQt(line));
    CycleForAnswer();
    return true;
}

bool TFormQ_A::EditFindKeyPress(QChar key) {
    if (key != QChar(13)) return false;
    // The focus returns to the answer box also when the look-up fails.
    const ui::ScopeExit focusAnswer([this] { Edit1->setFocus(); });
    const auto messages =
        tools::lookUpMessages(FormFindData->StringGrid1, FormChoice->QuestionLines.firstLine(),
                              ui::fromQt(EditFind->text()));
    for (const auto& text : messages)
        ui::dialogs().message(ui::toQt(text).replace(QChar(13), QChar(10)));
    return true;
}

// Every judged answer goes into the answers log. A log that cannot be written
// is reported at its first failure in a lesson, and the lesson goes on.
void TFormQ_A::recordAnswer(const lesson::EnterResult& result) {
    const base::Grid& table = FormEditData->StringGrid1;
    if (result.row == 0 || !table.rowHasText(result.row)) return;
    const std::string english = table.cell(lesson::kEnglishCol, result.row);
    const std::string bulgarian = table.cell(lesson::kBulgarianCol, result.row);
    try {
        FormChoice->progress().record(
            FormChoice->OpenDialog1.FileName,
            {english, bulgarian, FormChoice->direction(), result.right, result.pass});
    } catch (const base::PlatformError& e) {
        if (logFailureShown_) return;
        logFailureShown_ = true;
        ui::dialogs().error(ui::toQt(base::errorBoxText(e.what())));
    }
}

void TFormQ_A::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

// A position file that cannot be written is reported; the lesson is still
// left, so the learner is never kept in the drill window.
void TFormQ_A::FormClose() {
    FormChoice->speaker().stop();
    ui::guarded([this] { base::writePositionFile("POSITION2.PO", x(), y()); });
    FormChoice->show();
}
