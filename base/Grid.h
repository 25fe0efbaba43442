#pragma once
// A grid of text cells: the question table and the lookup table. Row 0 (the
// header) and column 0 (the row numbers) are real cells. A load keeps the
// file's bytes in one buffer and each row only the offsets of its six fields
// there, so a table costs little more than its file; a row whose cells are
// changed keeps its fields in a record of its own from then on.
#include "base/FileStamp.h"
#include "base/LineList.h"
#include "base/Record.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace base {

class GridObserver {
public:
    virtual void gridAboutToReset() = 0;
    virtual void gridReset() = 0;
    virtual void cellChanged(int col, int row) = 0;
    // A save made the table a load of what it wrote while every row and cell
    // stayed as it was, the layout a load's: nothing to show again.
    virtual void gridSavedInPlace() = 0;

protected:
    ~GridObserver() = default;
};

class Grid {
public:
    // A row in the text: field c (1-6) runs from begin(c) to end[c - 1], the
    // offsets counted from `start`; begin(1) is 0 and begin(c) is end[c - 2] + 1,
    // past the TAB. A field missing from the line is empty, one past the last.
    struct Row {
        std::uint64_t start = 0;
        std::array<std::uint32_t, kFieldCount> end{0, 1, 2, 3, 4, 5};
    };

    static constexpr int kMaxCols = kFieldCount + 1;
    static constexpr int kDefaultColWidth = 64;
    static constexpr int kDefaultRowHeight = 24;
    // The height a load gives its rows (all but the last).
    static constexpr int kLoadedRowHeight = 15;

    Grid();

    int colCount() const { return static_cast<int>(colWidths_.size()); }
    int rowCount() const { return static_cast<int>(rows_.size()); }

    // The empty text outside the grid.
    std::string cell(int col, int row) const;
    // A field of columns 1-6 without a copy; empty outside the grid.
    std::string_view field(int col, int row) const;
    // Ignored outside the grid.
    void setCell(int col, int row, std::string_view text);

    int colWidth(int col) const;
    int rowHeight(int row) const;
    // The heights of rows 0..rowCount()-1.
    const std::vector<int>& rowHeights() const { return rowHeights_; }

    // A file's records found in its text, ready to be loaded: made on any
    // thread, since it touches no table, and taken by a load.
    class Rows {
    public:
        explicit Rows(std::shared_ptr<const std::string> fileText);
        // A list split from the text shares it and gives its line places, so
        // the line ends are not looked for again.
        explicit Rows(const LineList& lines);

    private:
        friend class Grid;
        template <typename F>
        Rows(std::shared_ptr<const std::string> text, std::size_t lines, F&& eachLine);
        std::shared_ptr<const std::string> text_;
        std::vector<Row> rows_;
        bool asSaved_ = false; // see Grid::asSaved_
    };

    // Replaces the content by the records of a file's text (see the load rules);
    // the table keeps the text, or shares it with whoever else holds it.
    void load(std::string fileText);
    void load(std::shared_ptr<const std::string> fileText);
    void load(const LineList& lines);
    void load(Rows rows);

    // The record line of a row: columns 1-5 each followed by TAB, then column 6.
    std::string recordLine(int row) const;
    // True when any of columns 1-6 of the row holds text.
    bool rowHasText(int row) const;
    // For each of `rows` (ascending): how many data rows among 1..that row
    // hold text (the rows a save keeps), counted in one pass over the rows.
    std::vector<int> textRowsUpTo(const std::vector<int>& rows) const;

    // The file the table was loaded from, as it was then; every load forgets
    // it, and a load from a file sets it afterwards.
    const std::optional<FileStamp>& source() const { return source_; }
    void setSource(std::optional<FileStamp> stamp) { source_ = std::move(stamp); }
    // The text the last load took (the file's bytes for a load from a file).
    const std::string& loadedText() const { return *text_; }
    // A field of columns 1-6 as the last load gave it, whatever was changed since.
    std::string_view loadedField(int col, int row) const;
    // Where the last load found each row in loadedText(), row 0 included: the
    // data rows lie there one after the other, in order.
    const std::vector<Row>& loadedRows() const { return rows_; }
    // The data rows whose cells were changed since the load, in order.
    std::vector<int> changedRows() const;

    // The save's side. The text a save writes is every data row that holds any
    // text, as its record line and CR LF. A plan finds it in one pass over the
    // rows, in pieces: stretches of the loaded text written as they are, and
    // stretches of rows written from their fields. It holds for the table as
    // it is; any change to the table makes it void.
    struct SavePlan;
    SavePlan planSave() const;
    // Gives the plan's text to `put` in order.
    void forEachSavedPiece(const SavePlan& plan,
                           const std::function<void(std::string_view)>& put) const;
    // Whether the table can become a load of that text in the loaded text's
    // own buffer: the buffer has room for it, no one but `sharers` holders
    // (the table among them) shares it, and no changed cell holds a TAB, a
    // line end or NUL (which a load would split differently).
    bool canBecomeSaved(const SavePlan& plan, long sharers) const;
    // Once that text is written: the table becomes what a load of it gives,
    // the text rebuilt where it lies and the rows found from the old ones, and
    // the lines of the text are returned, sharing it; their places go into
    // `room`'s storage. The observer hears of one reset, or of gridSavedInPlace
    // when every row and cell stays as it was.
    LineList becomeSaved(const SavePlan& plan, std::vector<LineList::Span> room = {});
    // The loaded text, shared.
    const std::shared_ptr<const std::string>& sharedText() const { return text_; }

    void setObserver(GridObserver* observer) { observer_ = observer; }

private:
    using Fields = std::array<std::string, kFieldCount>;

public:
    // A save plan's parts, made by planSave and read by the save's other steps.
    struct Edit {
        int row;
        const Fields* fields;
    };
    // Rows first..last: a stretch of the loaded text from `from` (run), or
    // rows written from their fields; `to` is where the piece begins in the
    // saved text and `size` its bytes there.
    struct SavePiece {
        bool run;
        std::size_t first, last;
        std::uint64_t from, to, size;
    };
    struct SavePlan {
        std::vector<SavePiece> pieces;
        std::vector<Edit> edits; // the changed data rows, in order
        std::size_t size = 0;    // of the saved text
        std::size_t saved = 0;   // rows saved
        std::size_t dropped = 0; // data rows without text
        bool cellsKeepPlaces = true;
    };

private:
    void setColCount(int count);
    static Row rowOf(std::uint64_t start, std::string_view line);
    static bool standsAsSaved(const Row& row, std::string_view line, std::string_view text);
    static bool textIsSaved(const std::vector<Row>& rows, std::size_t textSize);
    const Fields* edited(int row) const;
    std::string_view textField(int col, int row) const;
    bool hasText(std::size_t row) const;
    bool loadedAsSaved(std::size_t row) const;
    void planRows(SavePlan& part, const std::vector<Edit>& edits, std::size_t from, std::size_t to,
                  std::size_t e) const;
    void planAroundEdits(SavePlan& plan) const;
    std::uint32_t savedLineSize(std::size_t row) const;
    void resetLayout();

    // Texts are made as strings that may change (never as const objects): a
    // save rebuilds the table's own text where it lies.
    std::shared_ptr<const std::string> text_ = std::make_shared<std::string>();
    std::vector<Row> rows_;
    // The loaded text is exactly what a save of its rows writes: every data
    // row holds text and stands as its record line and CR LF, the rows one
    // after another from the text's start to its end. Found by a load of a
    // split text (the start-up's base, a chosen base) and true after every
    // save in place, it lets a plan skip the rows between the changed ones,
    // unread.
    bool asSaved_ = false;
    // The rows changed since the load, with all six fields.
    std::unordered_map<int, Fields> edits_;
    std::vector<int> rowHeights_;
    std::vector<int> colWidths_;
    // Column 0: the numbers of rows 1..numbered_ unless a cell was written there.
    int numbered_ = 0;
    std::unordered_map<int, std::string> col0_;
    std::optional<FileStamp> source_;
    GridObserver* observer_ = nullptr;
};

// "%5d ": right-aligned in five characters, then one blank.
std::string rowNumberText(int number);

} // namespace base
