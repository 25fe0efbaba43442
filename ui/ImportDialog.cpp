#include "ui/ImportDialog.h"

#include "base/Cp1251.h"
#include "base/Files.h"
#include "base/Messages.h"
#include "base/Record.h"
#include "base/Text.h"
#include "exchange/Export.h"
#include "ui/Dialogs.h"
#include "ui/KvtmlReader.h"
#include "ui/TextCodec.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace ui {

namespace {

const std::array<std::string_view, exchange::kTargetCount> kTargetNames = {
    msg::kTargetEnglish, msg::kTargetBulgarian, msg::kTargetTranscription,
    msg::kTargetEnglishCounter, msg::kTargetBulgarianCounter};

// The name chosen in the save dialog, with `suffix` added when it has none.
// The dialog asked about replacing only the name as typed, so a file that the
// added suffix names is replaced only after a question of its own.
std::optional<QString> withSuffix(const std::optional<QString>& named, const QString& suffix) {
    if (!named) return std::nullopt;
    if (!QFileInfo(*named).suffix().isEmpty()) return named;
    const QString out = *named + suffix;
    if (QFileInfo::exists(out) &&
        !dialogs().confirm(qs(base::fillIn(msg::kReplaceFile, {out.toStdString()}))))
        return std::nullopt;
    return out;
}

// A separator's name in its box: a lone "|" reads as a text cursor.
QString markName(char mark) {
    if (mark == '\t') return qs(msg::kTab);
    if (mark == '|') return qs(msg::kPipe);
    return QString(QChar(mark));
}

QString withoutColon(std::string_view name) {
    QString text = qs(name);
    if (text.endsWith(u':')) text.chop(1);
    return text;
}

} // namespace

ImportDialog::ImportDialog(const exchange::ImportSource& source, QWidget* parent)
    : QDialog(parent), original_(&source), source_(&source) {
    setObjectName(QStringLiteral("ImportDialog"));
    setWindowTitle(qs(msg::kColumnsCaption));
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* separatorLabel = new QLabel(qs(msg::kSeparator), this);
    SeparatorBox = new QComboBox(this);
    SeparatorBox->setObjectName(QStringLiteral("SeparatorBox"));
    SeparatorBox->addItem(qs(msg::kComma), int(','));
    SeparatorBox->addItem(qs(msg::kSemicolon), int(';'));
    SeparatorBox->addItem(qs(msg::kTab), int('\t'));
    if (SeparatorBox->findData(int(source.csv.choice.separator)) < 0)
        SeparatorBox->addItem(markName(source.csv.choice.separator),
                              int(source.csv.choice.separator));
    SeparatorBox->setCurrentIndex(SeparatorBox->findData(int(source.csv.choice.separator)));
    separatorLabel->setBuddy(SeparatorBox);
    SeparatorBox->setAccessibleName(withoutColon(msg::kSeparator));
    HeaderBox = new QCheckBox(qs(msg::kHeaderLine), this);
    HeaderBox->setObjectName(QStringLiteral("HeaderBox"));
    HeaderBox->setChecked(source.csv.choice.header);
    auto* cardLabel = new QLabel(qs(msg::kCardSeparator), this);
    CardBox = new QComboBox(this);
    CardBox->setObjectName(QStringLiteral("CardBox"));
    CardBox->addItem(qs(msg::kCardLineEnd), 0);
    CardBox->addItem(qs(msg::kSemicolon), int(';'));
    CardBox->addItem(qs(msg::kPipe), int('|'));
    // A mark guessed for a one-line deck is offered as itself.
    if (const char card = source.csv.choice.cardSeparator; CardBox->findData(int(card)) < 0)
        CardBox->addItem(markName(card), int(card));
    CardBox->setCurrentIndex(std::max(0, CardBox->findData(int(source.csv.choice.cardSeparator))));
    cardLabel->setBuddy(CardBox);
    CardBox->setAccessibleName(withoutColon(msg::kCardSeparator));
    HtmlBox = new QCheckBox(qs(msg::kHtmlFields), this);
    HtmlBox->setObjectName(QStringLiteral("HtmlBox"));
    HtmlBox->setChecked(source.csv.choice.html);
    auto* encodingLabel = new QLabel(qs(msg::kEncoding), this);
    EncodingBox = new QComboBox(this);
    EncodingBox->setObjectName(QStringLiteral("EncodingBox"));
    // UTF-16 is known by its mark; UTF-8 and Windows-1251 are the learner's to tell apart.
    if (source.encoding == exchange::TextEncoding::Utf16Le ||
        source.encoding == exchange::TextEncoding::Utf16Be) {
        EncodingBox->addItem(qs(exchange::encodingName(source.encoding)), int(source.encoding));
        EncodingBox->setEnabled(false);
    } else {
        EncodingBox->addItem(qs(exchange::encodingName(exchange::TextEncoding::Utf8)),
                             int(exchange::TextEncoding::Utf8));
        EncodingBox->addItem(qs(exchange::encodingName(exchange::TextEncoding::Windows1251)),
                             int(exchange::TextEncoding::Windows1251));
    }
    EncodingBox->setCurrentIndex(EncodingBox->findData(int(source.encoding)));
    encodingLabel->setBuddy(EncodingBox);
    EncodingBox->setAccessibleName(withoutColon(msg::kEncoding));
    top->addWidget(separatorLabel);
    top->addWidget(SeparatorBox);
    top->addSpacing(12);
    top->addWidget(cardLabel);
    top->addWidget(CardBox);
    top->addSpacing(12);
    top->addWidget(HeaderBox);
    top->addSpacing(12);
    top->addWidget(HtmlBox);
    top->addSpacing(12);
    top->addWidget(encodingLabel);
    top->addWidget(EncodingBox);
    top->addStretch(1);
    layout->addLayout(top);
    // A vocabulary has no separator and no header line.
    const bool text = source.kind == exchange::ImportKind::Csv;
    for (QWidget* w :
         std::initializer_list<QWidget*>{separatorLabel, SeparatorBox, cardLabel, CardBox,
                                         HeaderBox, HtmlBox, encodingLabel, EncodingBox})
        w->setVisible(text);
    // An Anki package's notes are HTML, which the learner may keep.
    HtmlBox->setVisible(text || source.kind == exchange::ImportKind::Apkg);

    auto* grid = new QGridLayout;
    for (int t = 0; t < exchange::kTargetCount; ++t) {
        auto* label = new QLabel(qs(kTargetNames[static_cast<std::size_t>(t)]), this);
        auto* box = new QComboBox(this);
        box->setObjectName(QStringLiteral("ColumnBox%1").arg(t));
        // A screen reader names the box by its label.
        label->setBuddy(box);
        box->setAccessibleName(withoutColon(kTargetNames[static_cast<std::size_t>(t)]));
        // English, Bulgarian and transcription on the left, the counters on the right.
        const int row = t < 3 ? t : t - 3;
        const int col = t < 3 ? 0 : 2;
        grid->addWidget(label, row, col);
        grid->addWidget(box, row, col + 1);
        ColumnBoxes[static_cast<std::size_t>(t)] = box;
    }
    SwapButton = new QPushButton(qs(msg::kSwapLanguages), this);
    SwapButton->setObjectName(QStringLiteral("SwapButton"));
    grid->addWidget(SwapButton, 2, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setColumnMinimumWidth(2, 90);
    layout->addLayout(grid);

    auto* kind = new QHBoxLayout;
    auto* kindLabel = new QLabel(qs(msg::kBaseKind), this);
    KindBox = new QComboBox(this);
    KindBox->setObjectName(QStringLiteral("KindBox"));
    KindBox->addItem(qs(msg::kKindWords), true);
    KindBox->addItem(qs(msg::kKindSentences), false);
    kindLabel->setBuddy(KindBox);
    KindBox->setAccessibleName(withoutColon(msg::kBaseKind));
    KindHint = new QLabel(this);
    KindHint->setObjectName(QStringLiteral("KindHint"));
    kind->addWidget(kindLabel);
    kind->addWidget(KindBox);
    kind->addWidget(KindHint);
    kind->addStretch(1);
    layout->addLayout(kind);

    layout->addWidget(new QLabel(qs(msg::kPreview), this));
    Preview = new QTableView(this);
    Preview->setObjectName(QStringLiteral("Preview"));
    previewModel_ = new QStandardItemModel(0, exchange::kTargetCount, this);
    for (int t = 0; t < exchange::kTargetCount; ++t)
        previewModel_->setHeaderData(t, Qt::Horizontal,
                                     withoutColon(kTargetNames[static_cast<std::size_t>(t)]));
    Preview->setModel(previewModel_);
    Preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab goes on to the buttons; the arrows move within the preview.
    Preview->setTabKeyNavigation(false);
    Preview->setWordWrap(false);
    Preview->verticalHeader()->hide();
    Preview->verticalHeader()->setDefaultSectionSize(Preview->fontMetrics().height() + 6);
    Preview->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    Preview->setMinimumSize(640, 220);
    layout->addWidget(Preview, 1);

    Status = new QLabel(this);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setWordWrap(true);
    layout->addWidget(Status);

    auto* buttons = new QDialogButtonBox(this);
    OkButton = buttons->addButton(qs(msg::kOk), QDialogButtonBox::AcceptRole);
    buttons->addButton(qs(msg::kCancel), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    csv_ = &source.csv;
    rows_ = &source.csv.rows;
    fillColumnBoxes();
    setColumns(source.csv.choice.columns);
    for (int t = 0; t < exchange::kTargetCount; ++t) {
        QComboBox* box = ColumnBoxes[static_cast<std::size_t>(t)];
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            if (filling_) return;
            suggestKind();
            showPreview();
        });
    }
    connect(SwapButton, &QPushButton::clicked, this, [this] {
        setColumns(exchange::swapLanguages(choice().columns, source_->languageGroup));
        suggestKind();
        showPreview();
    });
    connect(KindBox, &QComboBox::currentIndexChanged, this, [this] {
        if (filling_) return;
        kindChosen_ = true;
        showPreview();
    });
    connect(SeparatorBox, &QComboBox::currentIndexChanged, this, [this] {
        parse();
        fillColumnBoxes();
        suggestKind();
        showPreview();
    });
    connect(CardBox, &QComboBox::currentIndexChanged, this, [this] {
        if (filling_) return;
        parse();
        fillColumnBoxes();
        suggestKind();
        showPreview();
    });
    connect(HtmlBox, &QCheckBox::toggled, this, [this] {
        if (!filling_) showPreview();
    });
    connect(EncodingBox, &QComboBox::currentIndexChanged, this, [this] {
        if (filling_) return;
        reencode();
        fillColumnBoxes();
        suggestKind();
        showPreview();
    });
    connect(HeaderBox, &QCheckBox::toggled, this, [this] {
        if (filling_) return;
        fillColumnBoxes();
        suggestKind();
        showPreview();
    });
    suggestKind();
    showPreview();
}

void ImportDialog::setColumns(const exchange::ColumnMapping& columns) {
    filling_ = true;
    for (int t = 0; t < exchange::kTargetCount; ++t) {
        QComboBox* box = ColumnBoxes[static_cast<std::size_t>(t)];
        box->setCurrentIndex(std::max(0, box->findData(columns[static_cast<std::size_t>(t)])));
    }
    filling_ = false;
}

// The kind the records suggest, and why; the learner's own choice stays.
void ImportDialog::suggestKind() {
    const exchange::KindHint hint = exchange::suggestedKind(*source_, *rows_, choice());
    const bool words = exchange::isWordListHint(hint);
    KindHint->setText(qs(hint == exchange::KindHint::ShortCards  ? msg::kSuggestedWords
                         : hint == exchange::KindHint::Marker    ? msg::kSuggestedMarker
                         : hint == exchange::KindHint::Sentences ? msg::kSuggestedSentences
                                                                 : msg::kSuggestedSaid));
    if (kindChosen_) return;
    filling_ = true;
    KindBox->setCurrentIndex(KindBox->findData(words));
    filling_ = false;
}

// The text read again in the encoding chosen, with the separators as they
// are; a text that is no such encoding is shown as the error.
void ImportDialog::reencode() {
    const auto encoding = static_cast<exchange::TextEncoding>(EncodingBox->currentData().toInt());
    try {
        reencoded_ = exchange::reencoded(*original_, encoding);
        source_ = &reencoded_;
        parse();
    } catch (const exchange::Error& e) {
        reencoded_ = {};
        reencoded_.csv.error = e.what();
        reencoded_.csv.choice = original_->csv.choice;
        reencoded_.csv.choice.encoding = encoding;
        source_ = &reencoded_;
        csv_ = &reencoded_.csv;
        rows_ = &csv_->rows;
    }
}

// The records read again with the separators chosen; the header and the
// HTML take the new guess, an error is shown in place of the preview.
void ImportDialog::parse() {
    const char separator = static_cast<char>(SeparatorBox->currentData().toInt());
    const char card = static_cast<char>(CardBox->currentData().toInt());
    reparsed_ = exchange::csvWith(*source_, separator, card);
    csv_ = &reparsed_;
    rows_ = &csv_->rows;
    filling_ = true;
    HeaderBox->setChecked(csv_->choice.header);
    HtmlBox->setChecked(csv_->choice.html);
    filling_ = false;
}

// The boxes offer the columns there are, set to the columns the header's
// names (or their order) suggest.
void ImportDialog::fillColumnBoxes() {
    filling_ = true;
    const auto& rows = *rows_;
    const bool named = !source_->columnNames.empty();
    const int columns =
        std::max(static_cast<int>(source_->columnNames.size()), exchange::columnCount(rows));
    const exchange::ColumnMapping guess =
        named || HeaderBox->isChecked() == csv_->choice.header
            ? csv_->choice.columns
            : exchange::defaultColumns(rows, HeaderBox->isChecked());
    for (int t = 0; t < exchange::kTargetCount; ++t) {
        QComboBox* box = ColumnBoxes[static_cast<std::size_t>(t)];
        box->clear();
        box->addItem(qs(msg::kColumnNone), -1);
        for (int c = 0; c < columns; ++c) {
            QString name = qs(base::fillIn(msg::kColumnN, {std::to_string(c + 1)}));
            // A header's name tells what the column holds.
            if (static_cast<std::size_t>(c) < source_->columnNames.size())
                name += QStringLiteral(" (%1)").arg(
                    QString::fromStdString(source_->columnNames[static_cast<std::size_t>(c)]));
            else if (HeaderBox->isChecked() &&
                     static_cast<std::size_t>(c) < rows.front().fields.size())
                name += QStringLiteral(" (%1)").arg(
                    QString::fromStdString(rows.front().fields[static_cast<std::size_t>(c)]));
            box->addItem(name, c);
        }
        box->setCurrentIndex(box->findData(guess[static_cast<std::size_t>(t)]));
    }
    filling_ = false;
}

exchange::CsvChoice ImportDialog::choice() const {
    exchange::CsvChoice choice;
    choice.separator = static_cast<char>(SeparatorBox->currentData().toInt());
    choice.header = source_->kind == exchange::ImportKind::Csv && HeaderBox->isChecked();
    choice.cardSeparator = static_cast<char>(CardBox->currentData().toInt());
    choice.html = source_->kind != exchange::ImportKind::Kvtml && HtmlBox->isChecked();
    choice.encoding = static_cast<exchange::TextEncoding>(EncodingBox->currentData().toInt());
    choice.wordList = KindBox->currentData().toBool();
    for (int t = 0; t < exchange::kTargetCount; ++t)
        choice.columns[static_cast<std::size_t>(t)] =
            ColumnBoxes[static_cast<std::size_t>(t)]->currentData().toInt();
    return choice;
}

// The first records as the import will write them: in Windows-1251, with
// separators made blanks.
void ImportDialog::showPreview() {
    previewModel_->removeRows(0, previewModel_->rowCount());
    const exchange::CsvChoice c = choice();
    const std::size_t first = c.header ? 1 : 0;
    const auto& rows = *rows_;
    // Records without any text are not written, so they are not shown.
    std::vector<exchange::CsvRow> shown;
    for (std::size_t i = first; i < rows.first.size(); ++i)
        if (std::any_of(rows.first[i].fields.begin(), rows.first[i].fields.end(),
                        [](const std::string& f) { return !f.empty(); }))
            shown.push_back(rows.first[i]);
    exchange::CsvChoice noHeader = c;
    noHeader.header = false;
    auto records = exchange::csvRecords(shown, noHeader);
    if (c.wordList && !exchange::firstIsWordListMarker(rows, c))
        records.insert(records.begin(), exchange::wordListMarker());
    for (const auto& record : records) {
        QList<QStandardItem*> items;
        for (int t = 0; t < exchange::kTargetCount; ++t)
            items << new QStandardItem(
                toQt(exchange::importedCell(t, record.fields[static_cast<std::size_t>(t)])));
        previewModel_->appendRow(items);
    }
    OkButton->setEnabled(csv_->error.empty() && rows.size() > first);
    if (!csv_->error.empty()) {
        Status->setText(qs(csv_->error));
        return;
    }
    const std::size_t withText = rows.withText - std::min(rows.withText, first);
    QString status = qs(base::fillIn(msg::kPreviewRecords, {std::to_string(withText)}));
    if (const std::size_t empty = rows.size() - std::min(rows.size(), first) - withText; empty > 0)
        status += qs(base::fillIn(msg::kPreviewEmptyLeftOut, {std::to_string(empty)}));
    if (const std::string warning = exchange::swallowedWarning(rows); !warning.empty())
        status += u'\n' + qs(warning);
    if (const std::string left =
            exchange::columnsLeftOutReport(rows, c, source_->columnNames, csv_->otherColumns);
        !left.empty())
        status += u'\n' + qs(left);
    Status->setText(status);
}

namespace {

// `work` given the progress to report: the work on a file of
// exchange::kProgressBytes or more is shown in a progress dialog with `text`, a
// smaller file's is done at once.
template <typename F> auto withProgress(const QString& file, std::string_view text, F&& work) {
    if (QFileInfo(file).size() < static_cast<qint64>(exchange::kProgressBytes))
        return work(nullptr);
    const std::unique_ptr<Progress> dialog = dialogs().progress(qs(text), exchange::kImportSteps);
    const exchange::ImportProgress progress = [&](int done) { return dialog->step(done); };
    return work(&progress);
}

} // namespace

void importVocabulary(const std::function<void(const QString& path)>& load) {
    const auto chosen = dialogs().openFile(qs(msg::kImportFilter), QDir::currentPath());
    if (!chosen) return;
    const std::string path = pathFromQt(*chosen);
    try {
        const exchange::ImportSource source = withProgress(
            *chosen,
            base::fillIn(msg::kReadingImport, {QFileInfo(*chosen).fileName().toStdString()}),
            [&](const exchange::ImportProgress* p) {
                return exchange::readImportSource(path, kvtmlXml(), p);
            });
        const auto mapped = dialogs().csvColumns(source);
        if (!mapped) return;
        const exchange::CsvChoice choice = *mapped;
        const exchange::ImportedBase base =
            withProgress(*chosen, msg::kBuildingImport, [&](const exchange::ImportProgress* p) {
                return exchange::importBase(source, choice, kvtmlXml(), p);
            });
        if (const std::string report = exchange::importReport(base); !report.empty())
            if (!dialogs().confirm(qs(report) + QStringLiteral("\n\n") + qs(msg::kContinue)))
                return;
        const QFileInfo input(*chosen);
        const auto named = dialogs().saveFile(
            qs(msg::kNewBaseCaption), qs(msg::kBaseFilter),
            input.absolutePath() + u'/' + input.completeBaseName() + QStringLiteral(".DBT"));
        const auto out = withSuffix(named, QStringLiteral(".DBT"));
        if (!out) return;
        base::writeWholeFile(pathFromQt(*out), base.bytes);
        const QString done =
            qs(base::fillIn(msg::kImported, {std::to_string(base.records), out->toStdString()}));
        const QString ask =
            qs(base::fillIn(msg::kLoadImported, {QFileInfo(*out).fileName().toStdString()}));
        if (!dialogs().confirm(done + QStringLiteral("\n\n") + ask)) return;
        load(*out);
    } catch (const exchange::Error& e) {
        dialogs().message(qs(e.what()));
    } catch (const exchange::Cancelled&) {
    }
}

void exportVocabulary(const base::Grid& table, const std::string& currentFile) {
    const QFileInfo current(pathToQt(currentFile));
    const auto named = dialogs().saveFile(
        qs(msg::kExportCaption), qs(msg::kExportFilter),
        current.absolutePath() + u'/' + current.completeBaseName() + QStringLiteral(".kvtml"));
    const auto chosen = withSuffix(named, QStringLiteral(".kvtml"));
    if (!chosen) return;
    const QString& out = *chosen;
    try {
        const std::string title = exchange::titleOf(currentFile);
        const exchange::ExportResult result = exchange::exportTable(table, pathFromQt(out), title);
        QString text =
            qs(base::fillIn(msg::kExported, {std::to_string(result.records), out.toStdString()}));
        if (result.replaced > 0)
            text +=
                u'\n' + qs(base::fillIn(msg::kReplacedForXml, {std::to_string(result.replaced)}));
        dialogs().message(text);
    } catch (const exchange::Error& e) {
        dialogs().message(qs(e.what()));
    }
}

} // namespace ui
