#include "ui/GridModel.h"

#include "base/Record.h"
#include "ui/TextCodec.h"

namespace ui {

GridModel::GridModel(base::Grid& grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid) {
    grid_.setObserver(this);
}

GridModel::~GridModel() {
    grid_.setObserver(nullptr);
}

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : std::max(0, grid_.rowCount() - 1);
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : std::max(0, grid_.colCount() - 1);
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    const std::string_view text = grid_.field(gridCol(index), gridRow(index));
    return toQt(role == Qt::DisplayRole ? text.substr(0, kDisplayLength) : text);
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    enter(gridCol(index), gridRow(index), value.toString(), true);
    return true;
}

void GridModel::typeIn(int col, int row, const QString& text) {
    enter(col, row, text, false);
}

bool GridModel::typeStretch(const QModelIndex& index, std::size_t head, std::string_view stretch,
                            std::size_t tail) {
    if (!index.isValid()) return false;
    const int col = gridCol(index);
    const int row = gridRow(index);
    const std::string_view old = grid_.field(col, row);
    if (old.size() < head || old.size() - head < tail) return false;
    std::string field;
    field.reserve(head + stretch.size() + tail);
    field.append(old.substr(0, head)).append(stretch).append(old.substr(old.size() - tail));
    enterField(col, row, std::move(field), true);
    return true;
}

bool GridModel::holdsFieldText(const QModelIndex& index) const {
    return index.isValid() && base::isFieldText(grid_.field(gridCol(index), gridRow(index)));
}

void GridModel::enter(int col, int row, const QString& text, bool typing) {
    enterField(col, row, base::fieldText(fromQt(text)), typing);
}

void GridModel::enterField(int col, int row, std::string field, bool typing) {
    if (sink_)
        sink_->enterText(col, row, std::move(field), typing);
    else
        grid_.setCell(col, row, field);
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return toQt(grid_.cell(0, section + 1));
    return toQt(grid_.cell(section + 1, 0));
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

void GridModel::gridAboutToReset() {
    beginResetModel();
}

void GridModel::gridReset() {
    endResetModel();
}

void GridModel::gridSavedInPlace() {
    emit savedInPlace();
}

void GridModel::cellChanged(int col, int row) {
    if (col == 0 || row == 0) {
        const bool vertical = col == 0;
        const int section = vertical ? row - 1 : col - 1;
        if (section >= 0)
            emit headerDataChanged(vertical ? Qt::Vertical : Qt::Horizontal, section, section);
        return;
    }
    const QModelIndex i = indexOf(col, row);
    emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
}

} // namespace ui
