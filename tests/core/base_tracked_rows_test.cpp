#include "base/QuestionBase.h"
#include "base/TrackedRows.h"

#include <gtest/gtest.h>

namespace {

using base::Grid;
using base::TrackedRows;

std::string tableText(const Grid& g) {
    std::string out;
    for (int r = 1; r < g.rowCount(); ++r)
        out += g.recordLine(r) + "|";
    return out;
}

// The save's effect on the table, without a file.
void save(TrackedRows& rows, Grid& table) {
    auto plan = rows.planSave(table);
    table.load(base::linesToSave(table).text());
    rows.applySave(std::move(plan));
}

TEST(TrackedRows, OneHandleARowFollowedThroughASave) {
    Grid table;
    table.load("a\nb\nc\nd\ne\n");
    TrackedRows rows;
    auto c = rows.track(3);
    EXPECT_EQ(rows.track(3), c);
    auto e = rows.track(5);
    auto header = rows.track(0);
    for (int col = 1; col <= 6; ++col)
        table.setCell(col, 2, ""); // b cleared
    table.setCell(1, 4, "");       // d emptied
    save(rows, table);
    EXPECT_EQ(tableText(table), "a\t\t\t\t\t|c\t\t\t\t\t|e\t\t\t\t\t|");
    EXPECT_TRUE(c->inTable);
    EXPECT_EQ(c->row, 2);
    EXPECT_EQ(e->row, 3);
    EXPECT_EQ(header->row, 0);
}

TEST(TrackedRows, ALeftOutRowComesBackInItsPlaceAndLaterRowsMoveDown) {
    Grid table;
    table.load("a\nb\tx\t\t7\t-1\tsix\nc\n");
    TrackedRows rows;
    auto b = rows.track(2);
    auto c = rows.track(3);
    table.setCell(1, 2, "");
    table.setCell(2, 2, "");
    table.setCell(4, 2, "");
    table.setCell(5, 2, "");
    table.setCell(6, 2, ""); // b is now empty and leaves at the save
    save(rows, table);
    ASSERT_FALSE(b->inTable);
    EXPECT_EQ(b->row, 1);
    EXPECT_EQ(c->row, 2);
    table.setCell(1, 2, "c2"); // a change since the save stays
    EXPECT_EQ(rows.rowInTable(b, table), 2);
    EXPECT_EQ(tableText(table), "a\t\t\t\t\t|\t\t\t\t\t|c2\t\t\t\t\t|");
    EXPECT_EQ(c->row, 3);
    EXPECT_TRUE(b->inTable);
}

TEST(TrackedRows, NeighboursLeftOutTogetherComeBackInTheirOrderWhicheverFirst) {
    for (const bool firstThenSecond : {true, false}) {
        SCOPED_TRACE(firstThenSecond);
        Grid table;
        table.load("a\nb\nc\nd\n");
        TrackedRows rows;
        auto b = rows.track(2);
        auto c = rows.track(3);
        auto d = rows.track(4);
        table.setCell(1, 2, "");
        table.setCell(1, 3, "");
        save(rows, table);
        EXPECT_EQ(tableText(table), "a\t\t\t\t\t|d\t\t\t\t\t|");
        // Put back empty, then written again as an undo step would.
        auto back = [&](const TrackedRows::Handle& h, const char* text) {
            table.setCell(1, rows.rowInTable(h, table), text);
        };
        if (firstThenSecond) {
            back(b, "b");
            back(c, "c");
        } else {
            back(c, "c");
            back(b, "b");
        }
        EXPECT_EQ(tableText(table), "a\t\t\t\t\t|b\t\t\t\t\t|c\t\t\t\t\t|d\t\t\t\t\t|");
        EXPECT_EQ(d->row, 4);
        EXPECT_EQ(rows.track(3), c);
    }
}

TEST(TrackedRows, ARowLeftOutAtTheEndComesBackAtTheEndAfterTwoSaves) {
    Grid table;
    table.load("a\nb\nc\n");
    TrackedRows rows;
    auto c = rows.track(3);
    table.setCell(1, 3, "");
    save(rows, table);
    table.setCell(1, 1, ""); // a leaves at the next save; c's place moves up
    auto a = rows.track(1);
    save(rows, table);
    EXPECT_EQ(tableText(table), "b\t\t\t\t\t|");
    EXPECT_EQ(c->row, 1);
    table.setCell(1, rows.rowInTable(c, table), "c");
    table.setCell(1, rows.rowInTable(a, table), "a");
    EXPECT_EQ(tableText(table), "a\t\t\t\t\t|b\t\t\t\t\t|c\t\t\t\t\t|");
}

TEST(TrackedRows, AFailedSaveChangesNothing) {
    Grid table;
    table.load("a\nb\n");
    TrackedRows rows;
    auto b = rows.track(2);
    table.setCell(1, 1, "");
    auto plan = rows.planSave(table); // the write fails: the plan is not applied
    EXPECT_EQ(b->row, 2);
    rows.clear();
    EXPECT_NE(rows.track(2), b) << "after clear, rows are tracked afresh";
}

// A table large enough to be counted in several stretches: loaded empty rows,
// rows cleared and rows given text since the load, on and beside the
// stretches' edges. Every tracked row keeps its record or, left out, its
// place among the saved rows.
TEST(TrackedRows, ALargeTableFollowsEveryTrackedRowThroughASave) {
    constexpr int kRows = 350000;
    std::string text;
    for (int r = 1; r <= kRows; ++r)
        text += r % 997 == 0 ? "\n" : "w" + std::to_string(r) + "\n";
    Grid table;
    table.load(text);
    for (const int r : {2, 116667, 116668, 233333, 233334, kRows})
        table.setCell(1, r, ""); // cleared: left out
    for (const int r : {997, 116649, 349947})
        table.setCell(3, r, "x"); // an empty row given text: kept
    std::vector<int> tracked;
    for (int r = 1; r <= kRows; r += 4999)
        tracked.push_back(r);
    for (const int r : {2, 3, 997, 998, 116666, 116667, 116668, 116669, 233333, 233334, 233335,
                        349947, kRows - 1, kRows})
        tracked.push_back(r);
    TrackedRows rows;
    std::vector<std::pair<TrackedRows::Handle, std::string>> handles;
    for (const int r : tracked)
        handles.emplace_back(rows.track(r), table.recordLine(r));
    std::vector<int> savedUpTo(kRows + 1, 0);
    for (int r = 1; r <= kRows; ++r)
        savedUpTo[r] = savedUpTo[r - 1] + (table.rowHasText(r) ? 1 : 0);

    std::vector<std::pair<int, bool>> expected; // the row after the save, in the table
    for (const int r : tracked)
        expected.emplace_back(table.rowHasText(r) ? savedUpTo[r] : savedUpTo[r - 1],
                              table.rowHasText(r));
    save(rows, table);
    for (std::size_t i = 0; i < handles.size(); ++i) {
        const auto& [handle, line] = handles[i];
        SCOPED_TRACE("row " + std::to_string(tracked[i]));
        EXPECT_EQ(handle->inTable, expected[i].second);
        EXPECT_EQ(handle->row, expected[i].first);
        if (handle->inTable) {
            EXPECT_EQ(table.recordLine(handle->row), line);
        }
    }
}

TEST(TrackedRows, TextRowsAreCountedUpToEachRowAsked) {
    Grid table;
    table.load("a\n\nc\n\ne\n");
    table.setCell(2, 2, "b"); // given text
    table.setCell(1, 3, "");  // cleared
    // Rows with text: 1, 2, 5.
    EXPECT_EQ(table.textRowsUpTo({-1, 0, 1, 2, 2, 3, 4, 5, 9}),
              (std::vector<int>{0, 0, 1, 2, 2, 2, 2, 3, 3}));
    EXPECT_TRUE(table.textRowsUpTo({}).empty());
}

} // namespace
