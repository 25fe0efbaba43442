#include "ui/Choice.h"

#include "base/Cp1251.h"
#include "base/Files.h"
#include "base/Messages.h"
#include "base/PositionFile.h"
#include "base/QuestionBase.h"
#include "base/Record.h"
#include "base/Settings.h"
#include "base/Text.h"
#include "exchange/XmlExport.h"
#include "tools/SubmissionPage.h"
#include "tools/WordList.h"
#include "ui/Dialogs.h"
#include "ui/EditData.h"
#include "ui/FindData.h"
#include "ui/Forms.h"
#include "ui/Guard.h"
#include "ui/ImportDialog.h"
#include "ui/InternetBrowser.h"
#include "ui/Module.h"
#include "ui/PageView.h"
#include "ui/Q_A.h"
#include "ui/Speaker.h"
#include "ui/StatisticsWindow.h"
#include "ui/TextCodec.h"
#include "ui/Widgets.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIntValidator>
#include <QLabel>
#include <QListWidget>
#include <QLockFile>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QThread>

#include <utility>

using ui::qs;

namespace {

const QString kSansSerif = QStringLiteral("MS Sans Serif");

constexpr int kClientWidth = 721;
constexpr int kClientHeight = 513;
// The record count's box in the design: its right edge and its least width.
constexpr int kRecordCountRight = 152;
constexpr int kRecordCountWidth = 88;
// The due count's box, which grows to the left up to the direction label.
constexpr int kDueRight = 629;
constexpr int kDueWidth = 210;
constexpr int kFirstQuestionPixels = 19;

} // namespace

std::optional<std::string> TOpenDialog::Execute() {
    const auto chosen = ui::dialogs().openFile(Filter, QDir::currentPath());
    if (!chosen) return std::nullopt;
    return Choose(*chosen);
}

std::string TOpenDialog::Choose(const QString& path) {
    const QFileInfo info(path);
    QDir::setCurrent(info.absolutePath());
    return ui::pathFromQt(info.absoluteFilePath());
}

TFormChoice::TFormChoice() : Speaker_(std::make_unique<ui::Speaker>()) {
    // The start-up base is read while the windows are built; the creation
    // handling takes its lines, or the error of reading it, where it reads it.
    startRead_ = ui::startUpRead();
    setObjectName(QStringLiteral("FormChoice"));
    setWindowTitle(QStringLiteral("FormChoice"));
    setPalette(QApplication::palette()); // the system's button-face background
    move(194, 123);
    FormCreate();
}

// The controls are made once the direction box of the creation has been
// answered: the box, the first window on screen, comes without waiting for them.
void TFormChoice::createWindow() {
    createControls();
    createMenu();
    createProgressMenu();
    resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
}

TFormChoice::~TFormChoice() {
    // A read of the log still running ends first: its end calls on this window.
    Progress_.reset();
    delete FormStatistics;
}

void TFormChoice::createControls() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setMinimumSize(kClientWidth, kClientHeight);
    setCentralWidget(client);

    // The record count keeps its right edge in place as the text grows.
    Label1 = ui::place<QLabel>(client, "Label1", kRecordCountRight - kRecordCountWidth, 0,
                               kRecordCountWidth, 16, qs(msg::kRecordCountDesign));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    Label2 = ui::place<QLabel>(client, "Label2", 163, 0, 175, 16, qs(msg::kFromQuestion));

    auto digits = [](int n, QObject* parent) {
        return new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(n)), parent);
    };
    MaskEdit1 = ui::place<ui::KeyLineEdit>(client, "MaskEdit1", 347, 0, 65, 29);
    MaskEdit1->setMaxLength(5);
    MaskEdit1->setValidator(digits(5, MaskEdit1));
    Label2->setBuddy(MaskEdit1);

    Label3 = ui::place<QLabel>(client, "Label3", 419, 0, 210, 16, qs(msg::kHowMany));

    MaskEdit2 = ui::place<ui::KeyLineEdit>(client, "MaskEdit2", 632, 0, 33, 26);
    MaskEdit2->setMaxLength(2);
    MaskEdit2->setValidator(digits(2, MaskEdit2));
    Label3->setBuddy(MaskEdit2);

    Button1 = ui::place<QPushButton>(client, "Button1", 669, 0, 49, 25, qs(msg::kLesson));
    Button1->setToolTip(qs(msg::kLessonHint));

    // The mode labels grow to the right as their texts do; each is sized for the
    // longer text of its pair.
    Label4 = ui::place<ui::ClickLabel>(client, "Label4", 12, 16, 114, 13, qs(msg::kSortOn));
    Label4->onDoubleClick = ui::guardedHandler(this, &TFormChoice::Label4DblClick);
    ui::setLabelColor(Label4, ui::kMoneyGreen);

    Label5 = ui::place<QLabel>(client, "Label5", 128, 16, 160, 13, qs(msg::kChosenQuestions));

    ListBoxHistory = ui::place<QListWidget>(client, "ListBoxHistory", 0, 32, 721, 361);
    ListBoxHistory->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBoxHistory->setUniformItemSizes(true);
    ListBoxHistory->setStyleSheet(QStringLiteral("QListWidget::item { height: 16px; }"));
    ListBoxHistory->setAccessibleName(QStringLiteral("История на уроците"));

    ButtonDeleteHistory =
        ui::place<QPushButton>(client, "ButtonDeleteHistory", 632, 352, 83, 25, qs(msg::kDelete));

    WebBrowser1 = ui::place<ui::PageView>(client, "WebBrowser1", 0, 392, 721, 121);
    WebBrowser1->setAccessibleName(QStringLiteral("Помощна страница"));

    setTabOrder(MaskEdit1, MaskEdit2);
    setTabOrder(MaskEdit2, Button1);
    setTabOrder(Button1, ListBoxHistory);
    setTabOrder(ListBoxHistory, ButtonDeleteHistory);
    setTabOrder(ButtonDeleteHistory, WebBrowser1);

    OpenDialog1.Filter = QStringLiteral("DBT (*.DBT)");

    MaskEdit1->onClick = [this] { MaskEdit1->selectAll(); };
    MaskEdit2->onClick = [this] { MaskEdit2->selectAll(); };
    MaskEdit1->onKeyPress = ui::guardedHandler(this, &TFormChoice::MaskEdit1KeyPress);
    MaskEdit1->onExit = ui::guardedHandler(this, &TFormChoice::MaskEdit1Exit);
    MaskEdit2->onKeyPress = ui::guardedHandler(this, &TFormChoice::MaskEdit2KeyPress);
    connect(Button1, &QPushButton::clicked, this,
            ui::guardedHandler(this, &TFormChoice::Button1Click));
    connect(ListBoxHistory, &QListWidget::itemSelectionChanged, this,
            ui::guardedHandler(this, &TFormChoice::ListBoxHistoryClick));
    connect(ListBoxHistory, &QListWidget::currentRowChanged, this,
            ui::guardedHandler(this, &TFormChoice::ListBoxHistoryClick));
    connect(ButtonDeleteHistory, &QPushButton::clicked, this,
            ui::guardedHandler(this, &TFormChoice::ButtonDeleteHistoryClick));
}

// The controls' fonts, set once the direction box has been answered: they
// load the fonts of every size the window draws in, and the box, the first
// window on screen, needs none of them.
void TFormChoice::setFonts() {
    Label1->setFont(ui::pixelFont(kSansSerif, 13));
    ui::fitLabelFont(Label2, kSansSerif, 13, {Label2->text()});
    MaskEdit1->setFont(ui::fixedFont(kFirstQuestionPixels));
    ui::fitLabelFont(Label3, kSansSerif, 13, {Label3->text()});
    MaskEdit2->setFont(ui::fixedFont(16));
    Button1->setFont(ui::fixedFont(13));
    ui::fitLabelFont(Label4, kSansSerif, 11, {qs(msg::kSortOn), qs(msg::kSortOff)});
    ui::fitLabelFont(Label5, kSansSerif, 11,
                     {qs(msg::kEnglishQuestions), qs(msg::kBulgarianQuestions)});
    ListBoxHistory->setFont(ui::fixedFont(13));
    ButtonDeleteHistory->setFont(ui::pixelFont(kSansSerif, 13));
    WebBrowser1->setFont(ui::pixelFont(kSansSerif, 12)); // what the pages leave unstyled
    // The layout's Courier New is the system's fixed-pitch font, as in the
    // history list: the metrics are the same, and the Courier substitutes that
    // fontconfig finds are print fonts, Type 1 on many systems, that cost a
    // start-up more to load than all the other fonts of the window together.
    // Every control draws in a font of its own; the window's font is set after
    // them, so no control is laid out in it first.
    setFont(ui::fixedFont(11));
}

void TFormChoice::createMenu() {
    auto handler = [this](QAction* action, void (TFormChoice::*method)()) {
        connect(action, &QAction::triggered, this, ui::guardedHandler(this, method));
    };
    // Each caption with its mnemonic, a letter of its own within its menu.
    auto item = [](QWidget* owner, const char* name, std::string_view caption, QChar letter) {
        auto* action = new QAction(ui::withMnemonic(caption, letter), owner);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    auto menu = [](auto* owner, const char* name, std::string_view caption, QChar letter) {
        QMenu* m = owner->addMenu(ui::withMnemonic(caption, letter));
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    bar->setFont(QApplication::font()); // menus speak in the system's font

    FileOperations = menu(bar, "FileOperations", msg::kMenuFile, u'Ф');
    FileOperations->setToolTipsVisible(true);
    FileLoad = item(this, "FileLoad", msg::kMenuLoad, u'З');
    FileLoad->setToolTip(qs(msg::kMenuLoadHint));
    FileLoad->setStatusTip(qs(msg::kMenuLoadHint));
    FileEdit = item(this, "FileEdit", msg::kMenuEdit, u'Р');
    AddFromInternet = item(this, "AddFromInternet", msg::kMenuAddFromInternet, u'Д');
    FileOperations->addActions({FileLoad, FileEdit, AddFromInternet});
    handler(FileLoad, &TFormChoice::FileLoadClick);
    handler(FileEdit, &TFormChoice::FileEditClick);
    FileImport = item(this, "FileImport", msg::kMenuImport, u'В');
    FileImport->setToolTip(qs(msg::kMenuImportHint));
    FileImport->setStatusTip(qs(msg::kMenuImportHint));
    FileExport = item(this, "FileExport", msg::kMenuExport, u'И');
    FileExport->setToolTip(qs(msg::kMenuExportHint));
    FileExport->setStatusTip(qs(msg::kMenuExportHint));
    FileOperations->addSeparator();
    FileOperations->addActions({FileImport, FileExport});
    handler(FileImport, &TFormChoice::FileImportClick);
    handler(FileExport, &TFormChoice::FileExportClick);

    QuestionChoice = item(this, "QuestionChoice", msg::kMenuQuestionChoice, u'И');
    bar->addAction(QuestionChoice);
    handler(QuestionChoice, &TFormChoice::QuestionChoiceClick);

    SortByCount = menu(bar, "SortByCount", msg::kMenuSortByCount, u'С');
    N3 = item(this, "N3", msg::kMenuSortByCount, u'С');
    SortByCount->addAction(N3);
    handler(N3, &TFormChoice::N3Click);
    N4 = menu(SortByCount, "N4", msg::kMenuWipe, u'З');
    N5 = item(this, "N5", msg::kMenuOfCounter, u'н');
    N4->addAction(N5);
    handler(N5, &TFormChoice::N5Click);

    WithWord = item(this, "WithWord", msg::kMenuWithWord, u'д');
    bar->addAction(WithWord);
    handler(WithWord, &TFormChoice::WithWordClick);
    N1 = item(this, "N1", msg::kMenuHelp, u'П');
    bar->addAction(N1);
    handler(N1, &TFormChoice::N1Click);
    ExitTorvik = item(this, "ExitTorvik", msg::kMenuExit, u'х');
    bar->addAction(ExitTorvik);
    connect(ExitTorvik, &QAction::triggered, this, &QWidget::close);
    N2 = item(this, "N2", "!", u'!');
    bar->addAction(N2);
    handler(N2, &TFormChoice::N2Click);

    // The menu bar would show a picture in place of the caption, so the picture
    // goes on the command inside.
    BreakOfWords = menu(bar, "BreakOfWords", msg::kMenuBreakOfWords, u'Р');
    BreakOfWords->setEnabled(false);
    N6 = item(this, "N6", msg::kMenuConfirm, u'П');
    N6->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    handler(N6, &TFormChoice::N6Click);
    BreakOfWords->addAction(N6);

    // Speech is a submenu at the end of the file menu, after its commands: the
    // menu bar has no room left for another menu of its own.
    FileOperations->addSeparator();
    Speech = menu(FileOperations, "Speech", msg::kMenuSpeech, u'Г');
    SpeakQuestions = item(this, "SpeakQuestions", msg::kMenuSpeakQuestions, u'И');
    SpeakQuestions->setCheckable(true);
    Speech->addAction(SpeakQuestions);
    handler(SpeakQuestions, &TFormChoice::SpeakQuestionsClick);

    // F10 opens the first menu, as in other programs.
    connect(new QShortcut(QKeySequence(Qt::Key_F10), this), &QShortcut::activated, this,
            [this] { menuBar()->setActiveAction(FileOperations->menuAction()); });
}

// The sort command's caption names the mode a click turns on; its mnemonic is
// its first letter.
void TFormChoice::setN3Caption(std::string_view caption) {
    N3->setText(ui::withMnemonic(caption, qs(caption).front()));
}

base::Grid& TFormChoice::questionTable() {
    return FormEditData->StringGrid1;
}

base::Grid& TFormChoice::lookupTable() {
    return FormFindData->StringGrid1;
}

void TFormChoice::PutInGrid(const std::string& fileName, base::Grid& table) {
    base::putInGrid(fileName, table);
}

std::string TFormChoice::programFolder() {
    return ui::pathFromQt(QCoreApplication::applicationDirPath());
}

void TFormChoice::showPage(const char* name) {
    WebBrowser1->showFile(base::resolveName(base::joinPath(programFolder(), name)));
}

void TFormChoice::setRecordCount() {
    showRecordCount(QuestionLines.count());
    fitFirstQuestionInput(lesson::firstQuestionDigits(QuestionLines.count()));
}

// The first-question input takes as many digits as a record number of the
// base has, in the design's box: more than five get a font in which all of
// them show.
void TFormChoice::fitFirstQuestionInput(int digits) {
    if (MaskEdit1->maxLength() == digits) return;
    MaskEdit1->setMaxLength(digits);
    MaskEdit1->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(digits)), MaskEdit1));
    const int room =
        MaskEdit1->width() - 2 * MaskEdit1->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) - 4;
    int pixels = kFirstQuestionPixels;
    QFont font = ui::fixedFont(pixels);
    while (pixels > 7 && QFontMetrics(font).horizontalAdvance(QString(digits, u'0')) > room)
        font = ui::fixedFont(--pixels);
    MaskEdit1->setFont(font);
}

// The record count's right edge stays where the design has it; the window's
// left edge is as far as it goes.
void TFormChoice::showRecordCount(std::size_t count) {
    ui::setTextGrowingLeft(Label1, qs(msg::kRecordCount) + QString::number(count),
                           kRecordCountRight, kRecordCountWidth, 0, kSansSerif, 13);
}

void TFormChoice::FormCreate() {
    HomeDir = base::currentDirectory();
    History_.emplace(HomeDir);
    Progress_.emplace(HomeDir);
    // The due count follows the first showing when the read is over; the
    // window never waits for it.
    Progress_->readAhead([this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The first showing may have counted them already.
                if (!dueCountTried_) ui::guarded([this] { showDueCount(); });
            },
            Qt::QueuedConnection);
    });
    // A broken position file is reported and the rest of the start-up still runs.
    if (base::fileExists("POSITION.PO")) {
        ui::guarded([this] {
            base::readPositionFile(
                "POSITION.PO", [this](int left) { move(left, y()); },
                [this](int top) { move(x(), top); });
        });
    }
    // Speaking the questions stays off unless the settings file says otherwise.
    bool speak = false;
    ui::guarded([&] {
        speak = base::readSetting(base::joinPath(HomeDir, base::kSettingsFile), "SpeakQuestions") ==
                "1";
    });
    // The window starts on Bulgarian questions, and the direction's switch
    // below turns them to English ones: its box says so before the controls
    // that show it are made.
    ui::dialogs().message(qs(msg::kEnglishQuestions));
    createWindow();
    Label4->setText(qs(msg::kSortOff));
    MaskEdit1->setText(QStringLiteral("1"));
    MaskEdit2->setText(QStringLiteral("10"));
    SpeakQuestions->setChecked(speak);
    AddFromInternet->setEnabled(false);
    WithWord->setEnabled(false);
    QuestionLines.clear();
    Label5->setText(qs(msg::kBulgarianQuestions));
    switchQuestionDirection();
    showDueCount();
    setFonts();
    // The page the showing asks for, read while the window is still hidden: a
    // browser that is shown puts up the busy cursor while it reads a page, and
    // loading that cursor costs the start-up more than the reading.
    showPage("readme.htm");
    OpenDialog1.FileName = "words.DBT";
    ui::guarded([this] {
        // Left untaken, the reading is waited for as this handler ends.
        auto started = std::exchange(startRead_, {});
        if (base::fileExists("words.DBT")) {
            std::optional<base::ReadBase> read = started.valid() ? started.get() : std::nullopt;
            if (!read) read = base::readBase("words.DBT"); // it came after the reading began
            QuestionLines = std::move(read->lines);
            if (read->stamp)
                startRecords_.emplace(StartRecords{*read->stamp, std::move(read->rows)});
            setWindowTitle(QStringLiteral("words.DBT"));
            lockBase();
        } else {
            QuestionLines.add(base::utf8ToCp1251(msg::kSampleEnglish) + "\t" +
                              base::utf8ToCp1251(msg::kSampleBulgarian) + "\t" +
                              base::utf8ToCp1251(msg::kSampleTranscription));
        }
    });
    setRecordCount();
}

void TFormChoice::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!event->spontaneous()) ui::guarded([this] { FormShow(); });
}

void TFormChoice::FormShow() {
    showPage("readme.htm");
    // The bytes read at creation serve the first showing at most.
    const ui::ScopeExit forget([this] { startRecords_.reset(); });
    // The start-up fill: only while the question table still has the shape it
    // was created with, so a later showing never puts words.DBT over a base
    // loaded since.
    if (base::fileExists("words.DBT") && lookupTable().rowCount() < 10 &&
        questionTable().colCount() < base::kFieldCount + 1) {
        PutInGrid(base::joinPath(HomeDir, "sentences.DBT"), lookupTable());
        // The creation handling has just read this file; unchanged, the table
        // takes the records found then instead of reading it again.
        const std::string words = base::joinPath(HomeDir, "words.DBT");
        if (startRecords_ && base::isUnchangedFile(startRecords_->stamp, words)) {
            questionTable().load(std::move(startRecords_->rows));
            questionTable().setSource(startRecords_->stamp);
        } else
            PutInGrid(words, questionTable());
    }
    LoadHistory();
    tablesShown_ = true;
    showDueCount();
}

void TFormChoice::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
    // Closing the main window ends the program. Without a running event loop
    // (the window tests) there is nothing to end, and an exit request would be
    // left pending for the next modal loop.
    if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(0);
}

void TFormChoice::FormClose() {
    // Each step reports its own failure; the program ends after the error box.
    ui::guarded([this] { base::writePositionFile("POSITION.PO", x(), y()); });
    ui::guarded([this] { UpLoad(); });
}

void TFormChoice::FileLoadClick() {
    loadBase(OpenDialog1.Execute());
}

void TFormChoice::loadBase(const std::optional<std::string>& chosen) {
    if (chosen) {
        UpLoad();
        // One read serves both the line list and the question table.
        base::ChosenBase read = base::readChosenBase(*chosen);
        QuestionLines = base::LineList::split(std::move(read.bytes));
        MaskEdit1->setText(QStringLiteral("1"));
        MaskEdit2->setText(QStringLiteral("10"));
        setN3Caption(msg::kWithSort);
        Label4->setText(qs(msg::kSortOff));
        const bool words = base::isExactlyWords(QuestionLines.firstLine());
        AddFromInternet->setEnabled(!words);
        WithWord->setEnabled(!words);
        // The table shares the list's text, which has room for a save to
        // rebuild it where it lies.
        questionTable().load(QuestionLines);
        questionTable().setSource(read.stamp);
        // The save target follows the question table, never a file that failed to load.
        OpenDialog1.FileName = *chosen;
        lockBase();
        PutInGrid(base::joinPath(HomeDir, words ? "sentences.DBT" : "WORDS.DBT"), lookupTable());
    }
    setRecordCount();
    BreakOfWords->setEnabled(!base::isWordList(QuestionLines.firstLine()));
    setWindowTitle(QString::fromStdString(base::shortFileName(OpenDialog1.FileName)));
    Label5->setText(qs(msg::kBulgarianQuestions));
    QuestionChoiceClick();
}

void TFormChoice::reloadCurrentBase() {
    base::ChosenBase read = base::readChosenBase(OpenDialog1.FileName);
    QuestionLines = base::LineList::split(std::move(read.bytes));
    questionTable().load(QuestionLines);
    questionTable().setSource(read.stamp);
    setRecordCount();
}

// The current base is marked as open in this copy of the program; a base that
// another running copy has open is said so, and the learner goes on. A copy
// that ended without removing its mark (a crash) leaves none that counts.
void TFormChoice::lockBase() {
    const auto [name, path] = ui::baseLockName(OpenDialog1.FileName);
    if (BaseLock_ && BaseLock_->fileName() == path) return;
    BaseLock_ = ui::triedBaseLock(path);
    if (BaseLock_->isLocked()) return;
    if (BaseLock_->error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString host, application;
        BaseLock_->getLockInfo(&pid, &host, &application);
        ui::dialogs().message(
            qs(base::fillIn(msg::kOpenInAnotherCopy, {name, std::to_string(pid)})));
    }
    BaseLock_.reset();
}

void TFormChoice::QuestionChoiceClick() {
    switchQuestionDirection();
    ui::dialogs().message(Label5->text());
    showDueCount();
}

void TFormChoice::switchQuestionDirection() {
    Label4->setText(qs(msg::kSortOn));
    N3Click();
    if (Label5->text() == qs(msg::kEnglishQuestions)) {
        Label5->setText(qs(msg::kBulgarianQuestions));
        ui::setLabelColor(Label5, ui::kYellow);
    } else {
        Label5->setText(qs(msg::kEnglishQuestions));
        ui::setLabelColor(Label5, ui::kLime);
    }
}

void TFormChoice::N3Click() {
    if (Label4->text() == qs(msg::kSortOn)) {
        Label4->setText(qs(msg::kSortOff));
        ui::setLabelColor(Label4, ui::kLime);
        setN3Caption(msg::kWithSort);
        MaskEdit1->setText(QStringLiteral("1"));
    } else {
        Label4->setText(qs(msg::kSortOn));
        ui::setLabelColor(Label4, ui::kYellow);
        setN3Caption(msg::kSortOff);
        MaskEdit1->setText(QStringLiteral("1"));
        MaskEdit2->setText(QStringLiteral("10"));
    }
}

void TFormChoice::FileEditClick() {
    hide();
    FormEditData->show();
}

// A new base made by the import can be loaded at once, as the load command
// loads the file chosen in its dialog.
void TFormChoice::FileImportClick() {
    ui::importVocabulary([this](const QString& path) { loadBase(TOpenDialog::Choose(path)); });
}

void TFormChoice::FileExportClick() {
    ui::exportVocabulary(questionTable(), OpenDialog1.FileName);
}

void TFormChoice::N1Click() {
    showPage("help.htm");
    WebBrowser1->setFocus();
}

void TFormChoice::N2Click() {
    ui::dialogs().beep();
    ui::dialogs().message(qs(msg::kJoke));
}

void TFormChoice::UpLoad() {
    using Step = tools::UpLoadOutcome::Step;
    const auto outcome =
        tools::upLoadPage(base::currentDirectory(), ui::fromQt(windowTitle()), QuestionLines);
    if (outcome.step == Step::NotWebAddress) ui::dialogs().message(qs(msg::kNotWebAddress));
    if (outcome.step != Step::ShowPage) return;
    FormInternetBrowser->PagePath = outcome.pagePath;
    FormInternetBrowser->prepareView();
    FormInternetBrowser->setWindowState(FormInternetBrowser->windowState() | Qt::WindowMaximized);
    ui::showModal(FormInternetBrowser);
}

lesson::Direction TFormChoice::direction() const {
    return lesson::directionFromLabel(ui::fromQt(Label5->text()));
}

bool TFormChoice::isWordList() const {
    return base::isWordList(QuestionLines.firstLine());
}

void TFormChoice::applyFocus(lesson::Focus focus) {
    if (focus == lesson::Focus::FirstQuestionInput) MaskEdit1->setFocus();
    if (focus == lesson::Focus::QuestionCountInput) MaskEdit2->setFocus();
}

bool TFormChoice::MaskEdit1KeyPress(QChar key) {
    if (key != QChar(13)) return false;
    BeginLine();
    return true;
}

void TFormChoice::MaskEdit1Exit() {
    BeginLine();
}

bool TFormChoice::MaskEdit2KeyPress(QChar key) {
    if (key != QChar(13)) return false;
    Button1Click();
    return true;
}

void TFormChoice::BeginLine() {
    const auto outcome =
        lesson::BeginLine(*this, ui::fromQt(MaskEdit1->text()), QuestionLines.count());
    if (outcome.message != lesson::Message::None)
        ui::dialogs().message(qs(lesson::messageText(outcome.message)));
    applyFocus(outcome.focus);
}

void TFormChoice::Button1Click() {
    auto outcome = lesson::chooseLesson(*this, ui::fromQt(MaskEdit2->text()), QuestionLines.count(),
                                        lesson::sortByCounterFromLabel(ui::fromQt(Label4->text())),
                                        questionTable(), direction());
    if (outcome.firstInputToOne) MaskEdit1->setText(QStringLiteral("1"));
    if (outcome.message != lesson::Message::None)
        ui::dialogs().message(qs(lesson::messageText(outcome.message)));
    applyFocus(outcome.focus);
    if (outcome.failure) throw *outcome.failure;
    if (outcome.start) startLesson();
}

void TFormChoice::startLesson(bool review) {
    ReviewLesson = review;
    hide();
    FormQ_A->show();
}

void TFormChoice::N5Click() {
    lesson::resetCounters(questionTable(), direction());
    ui::showModal(FormEditData);
}

void TFormChoice::WithWordClick() {
    const QString word =
        ui::dialogs().input(qs(msg::kWithWordCaption), qs(msg::kWithWordPrompt), QString());
    const auto outcome =
        lesson::selectSentencesWithWord(*this, QuestionLines, questionTable(), ui::fromQt(word));
    if (!outcome.start) return;
    MaskEdit1->setText(QStringLiteral("1"));
    MaskEdit2->setText(QString::number(outcome.hits));
    startLesson();
}

void TFormChoice::showHistory() {
    const QSignalBlocker block(ListBoxHistory);
    ListBoxHistory->clear();
    QStringList items;
    items.reserve(static_cast<qsizetype>(History_->lines().size()));
    for (const auto& line : History_->lines())
        items << ui::toQt(line);
    ListBoxHistory->addItems(items);
}

void TFormChoice::LoadHistory() {
    History_->LoadHistory();
    showHistory();
    ButtonDeleteHistory->setEnabled(false);
}

void TFormChoice::ListBoxHistoryClick() {
    // Delete acts only while the focused line is a record; the header line
    // never stays selected.
    ButtonDeleteHistory->setEnabled(ListBoxHistory->currentRow() >= 1);
    QListWidgetItem* header = ListBoxHistory->item(0);
    if (header && header->isSelected()) {
        const QSignalBlocker block(ListBoxHistory);
        header->setSelected(false);
    }
}

void TFormChoice::ButtonDeleteHistoryClick() {
    std::vector<int> selected;
    for (const QModelIndex& index : ListBoxHistory->selectionModel()->selectedIndexes())
        selected.push_back(index.row());
    // The list mirrors the history also when the file cannot be written.
    try {
        History_->deleteLines(selected);
    } catch (...) {
        showHistory();
        throw;
    }
    showHistory();
    ButtonDeleteHistory->setEnabled(false);
}

void TFormChoice::WriteData() {
    FormEditData->WriteMerging();
    try {
        History_->addLessonRecord({ui::fromQt(Label5->text()), ui::fromQt(MaskEdit1->text()),
                                   QuestionCount, ui::fromQt(Label4->text()),
                                   ui::fromQt(windowTitle())},
                                  clock);
    } catch (...) {
        showHistory();
        throw;
    }
    showHistory();
    FormQ_A->close();
}

void TFormChoice::N6Click() {
    const std::string folder = base::currentDirectory();
    const auto dictionary = tools::loadDictionary(HomeDir, folder);
    if (!dictionary) {
        ui::dialogs().message(qs(msg::kNoDictionary));
        return;
    }
    const QString caption = windowTitle();
    setWindowTitle(qs(msg::kWorking));
    // The caption comes back also when the work fails.
    const ui::ScopeExit restore([&] { setWindowTitle(caption); });
    tools::writeWordList(folder, ui::fromQt(caption), QuestionLines, *dictionary);
}

void TFormChoice::SpeakQuestionsClick() {
    base::writeSetting(base::joinPath(HomeDir, base::kSettingsFile), "SpeakQuestions",
                       SpeakQuestions->isChecked() ? "1" : "0");
}

void TFormChoice::Label4DblClick() {
    const auto result = exchange::exportSentencesXml(base::currentDirectory());
    ui::dialogs().message(
        qs(result == exchange::XmlExportResult::Saved ? msg::kSaved : msg::kNoSentences));
}

void TFormChoice::createProgressMenu() {
    MenuProgress = menuBar()->addMenu(ui::withMnemonic(msg::kMenuProgress, u'Н'));
    MenuProgress->setObjectName(QStringLiteral("MenuProgress"));
    ReviewToday = MenuProgress->addAction(ui::withMnemonic(msg::kMenuReviewToday, u'П'));
    ReviewToday->setObjectName(QStringLiteral("ReviewToday"));
    Statistics = MenuProgress->addAction(ui::withMnemonic(msg::kMenuStatistics, u'С'));
    Statistics->setObjectName(QStringLiteral("Statistics"));
    connect(ReviewToday, &QAction::triggered, this,
            ui::guardedHandler(this, &TFormChoice::ReviewTodayClick));
    connect(Statistics, &QAction::triggered, this,
            ui::guardedHandler(this, &TFormChoice::StatisticsClick));

    // Beside the mode labels, below the question-count prompt.
    LabelDue =
        ui::place<QLabel>(centralWidget(), "LabelDue", kDueRight - kDueWidth, 16, kDueWidth, 13);
    ui::fitLabelFont(LabelDue, kSansSerif, 11, {qs(msg::kDueToday) + "99999"});
    dueFontPixels_ = LabelDue->font().pixelSize();
}

void TFormChoice::showDueCount(std::size_t count) {
    ui::setTextGrowingLeft(LabelDue, qs(msg::kDueToday) + QString::number(count), kDueRight,
                           kDueWidth, Label5->geometry().right() + 1, kSansSerif, dueFontPixels_);
}

// The records of the loaded base due today in the current direction, once the
// log read ahead is there; its end shows them.
void TFormChoice::showDueCount() {
    if (!tablesShown_ || !progress().ready()) return;
    dueCountTried_ = true;
    const auto due = lesson::dueRows(questionTable(), progress().summary().schedule, direction(),
                                     progress().today());
    showDueCount(due.size());
    progress().keepCache();
}

void TFormChoice::ReviewTodayClick() {
    const int count = lesson::fillReviewSelection(
        *this, questionTable(), progress().summary().schedule, direction(), progress().today());
    if (count == 0) {
        ui::dialogs().message(qs(msg::kNothingDue));
        return;
    }
    MaskEdit1->setText(QStringLiteral("1"));
    MaskEdit2->setText(QString::number(count));
    startLesson(true);
}

void TFormChoice::StatisticsClick() {
    const int today = progress().today();
    const auto figures = lesson::progressFigures(progress().summary(true),
                                                 lesson::historyDays(History_->lines(), today),
                                                 questionTable(), today);
    if (!FormStatistics)
        FormStatistics = ui::moduleEntry<ui::MakeStatisticsWindow>(
            ui::kStatisticsModule, ui::kMakeStatisticsWindowSymbol)();
    FormStatistics->showFigures(figures);
    const auto& summary = progress().summary(true);
    auto histories = lesson::groupReviews(summary.schedule.reviews());
    const auto report = lesson::scheduleReport(histories, progress().settings().fitted);
    FormStatistics->showSchedule(summary.schedule.choice(), report, std::move(histories),
                                 {[this](const lesson::ScheduleChoice& choice) {
                                      ui::guarded([&] {
                                          progress().choose(choice);
                                          showDueCount();
                                      });
                                  },
                                  [this](const lesson::fsrs::Parameters& w) {
                                      ui::guarded([&] {
                                          progress().keepParameters(w);
                                          showDueCount();
                                      });
                                  }});
    QWidget* window = FormStatistics->widget();
    window->show();
    window->raise();
    window->activateWindow();
}
