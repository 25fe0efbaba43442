#include "base/TrackedRows.h"

#include "base/QuestionBase.h"

#include <algorithm>

namespace base {

namespace {

// The order of rows and of the places of left-out rows: row r sorts as 2r,
// a place after r table rows as 2r+1 (between rows r and r+1).
long long orderKey(const TrackedRows::Row& row) {
    return 2LL * row.row + (row.inTable ? 0 : 1);
}

std::string recordOf(const std::array<std::string, kFieldCount>& cells) {
    std::string line;
    for (std::size_t c = 0; c < cells.size(); ++c) {
        if (c > 0) line += '\t';
        line += cells[c];
    }
    return line;
}

} // namespace

void TrackedRows::dropExpired() {
    std::erase_if(rows_, [](const std::weak_ptr<Row>& w) { return w.expired(); });
}

TrackedRows::Handle TrackedRows::track(int row) {
    dropExpired();
    const long long key = 2LL * row;
    auto it = std::lower_bound(
        rows_.begin(), rows_.end(), key,
        [](const std::weak_ptr<Row>& w, long long k) { return orderKey(*w.lock()) < k; });
    if (it != rows_.end()) {
        Handle existing = it->lock();
        if (existing->inTable && existing->row == row) return existing;
    }
    auto handle = std::make_shared<Row>();
    handle->row = row;
    rows_.insert(it, handle);
    return handle;
}

TrackedRows::SavePlan TrackedRows::planSave(const Grid& table) {
    dropExpired();
    // A row's place after the save is the number of saved rows up to it (up to
    // the row before it for a row left out): one count over the table for all.
    std::vector<Handle> handles;
    handles.reserve(rows_.size());
    std::vector<bool> leaves;
    leaves.reserve(rows_.size());
    std::vector<int> upTo;
    upTo.reserve(rows_.size());
    for (const auto& w : rows_) {
        Handle h = w.lock();
        const bool left = h->inTable && h->row != 0 && !isSavedRow(table, h->row);
        upTo.push_back(left ? h->row - 1 : h->row);
        leaves.push_back(left);
        handles.push_back(std::move(h));
    }
    const std::vector<int> kept = table.textRowsUpTo(upTo);
    SavePlan plan;
    plan.rows.reserve(handles.size());
    for (std::size_t i = 0; i < handles.size(); ++i) {
        Handle& h = handles[i];
        Row after = *h;
        if (h->inTable && h->row == 0) {
            // The header row stays.
        } else if (leaves[i]) {
            after.inTable = false;
            after.row = kept[i];
            for (int c = 1; c <= kFieldCount; ++c)
                after.cells[static_cast<std::size_t>(c - 1)] = table.cell(c, h->row);
        } else {
            after.row = kept[i];
        }
        plan.rows.emplace_back(std::move(h), std::move(after));
    }
    return plan;
}

void TrackedRows::applySave(SavePlan plan) {
    for (auto& [handle, after] : plan.rows)
        *handle = std::move(after);
}

int TrackedRows::rowInTable(const Handle& handle, Grid& table) {
    if (handle->inTable) return handle->row;
    dropExpired();
    const int row = handle->row + 1;
    // The table is loaded again with the row in its place, as a save would
    // load it; the rows' texts stay as they are.
    std::string text;
    for (int r = 1; r < table.rowCount(); ++r) {
        if (r == row) text += recordOf(handle->cells) + "\r\n";
        text += table.recordLine(r) + "\r\n";
    }
    if (row >= table.rowCount()) text += recordOf(handle->cells) + "\r\n";
    table.load(text);

    bool after = false;
    for (const auto& w : rows_) {
        Handle h = w.lock();
        if (h == handle) {
            after = true;
            continue;
        }
        if (after) ++h->row;
    }
    handle->inTable = true;
    handle->row = row;
    handle->cells = {};
    return row;
}

} // namespace base
