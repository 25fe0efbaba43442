#pragma once
// The import of another program's vocabulary: the dialog that maps the
// columns of a CSV text or of a vocabulary's languages to the base's fields
// with a preview, and the import
// and export commands of the main window.
#include "exchange/Import.h"
#include "exchange/Source.h"

#include <QDialog>

#include <array>
#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace base {
class Grid;
}

namespace ui {

class ImportDialog : public QDialog {
    Q_OBJECT
public:
    // The dialog starts with the separator, header and columns guessed.
    explicit ImportDialog(const exchange::ImportSource& source, QWidget* parent = nullptr);

    exchange::CsvChoice choice() const;

    QComboBox* SeparatorBox;
    QCheckBox* HeaderBox;
    // What ends a card besides a line end, and whether the fields are HTML.
    QComboBox* CardBox;
    QCheckBox* HtmlBox;
    // The encoding the text is read in, the guess first.
    QComboBox* EncodingBox;
    std::array<QComboBox*, exchange::kTargetCount> ColumnBoxes;
    QPushButton* SwapButton;
    // Word list or sentence list, set to what the records suggest until the
    // learner chooses; KindHint says what was suggested.
    QComboBox* KindBox;
    QLabel* KindHint;
    QTableView* Preview;
    QLabel* Status;
    QPushButton* OkButton;

private:
    // The records parsed with the chosen separator; an error is shown in
    // place of the preview.
    void parse();
    void fillColumnBoxes();
    void setColumns(const exchange::ColumnMapping& columns);
    void reencode();
    void suggestKind();
    void showPreview();

    // The source as given, and as it is read now: in another encoding too.
    const exchange::ImportSource* original_;
    const exchange::ImportSource* source_;
    exchange::ImportSource reencoded_;
    // The source's records with the separators chosen.
    exchange::CsvSource reparsed_;
    const exchange::CsvSource* csv_;
    const exchange::CsvRows* rows_;
    QStandardItemModel* previewModel_;
    bool filling_ = false;
    bool kindChosen_ = false;
};

// The main window's import command: a file chosen, its columns mapped (CSV),
// the characters Windows-1251 cannot hold reported, the new base named and
// written, then the learner asked whether to load it: Yes hands its full path
// to `load`. Texts the import refuses are told in a message box.
void importVocabulary(const std::function<void(const QString& path)>& load);
// The main window's export command: the question table written as KDE's
// vocabulary XML or as TSV, by the name's extension; `currentFile` gives the
// vocabulary's title.
void exportVocabulary(const base::Grid& table, const std::string& currentFile);

} // namespace ui
