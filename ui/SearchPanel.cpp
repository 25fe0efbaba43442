#include "ui/SearchPanel.h"

#include "base/Messages.h"
#include "base/Text.h"
#include "ui/GridModel.h"
#include "ui/TextCodec.h"
#include "ui/Widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTableView>

namespace ui {

namespace {

constexpr int kMaxSearchLength = 1 << 24;

} // namespace

SearchPanel::SearchPanel(const base::Grid& grid, QTableView* view, GridModel* model,
                         QWidget* parent)
    : QWidget(parent), grid_(grid), view_(view), model_(model) {
    setObjectName(QStringLiteral("SearchPanel"));
    setAutoFillBackground(true);
    // The box takes a strip at the foot of the grid, its field at the
    // right-hand end.
    setGeometry(0, view->geometry().bottom() - 28, view->width(), 29);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    layout->setSpacing(6);
    auto* label = new QLabel(qs(msg::kSearchLabel), this);
    edit_ = new KeyLineEdit(this);
    edit_->setObjectName(QStringLiteral("SearchEdit"));
    edit_->setAccessibleName(qs(msg::kSearchLabel));
    edit_->setToolTip(qs(msg::kSearchHint));
    edit_->setMaxLength(kMaxSearchLength);
    edit_->setMinimumWidth(180);
    label->setBuddy(edit_);
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("SearchCount"));
    count_->setMinimumWidth(110);
    count_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addStretch(1);
    layout->addWidget(label);
    layout->addWidget(edit_);
    layout->addWidget(count_);
    hide();
}

// While the strip is shown the grid ends above it, so that no hit the grid
// scrolls to lies under it.
void SearchPanel::setShown(bool shown) {
    QRect grid = view_->geometry();
    grid.setBottom(shown ? y() - 1 : geometry().bottom());
    view_->setGeometry(grid);
    setVisible(shown);
    if (shown) raise();
}

void SearchPanel::open() {
    setShown(true);
    edit_->setFocus(Qt::ShortcutFocusReason);
    edit_->selectAll();
    if (!edit_->text().isEmpty()) find(base::SearchMove::FromHere);
}

void SearchPanel::close() {
    setShown(false);
    view_->setFocus(Qt::OtherFocusReason);
}

void SearchPanel::findAgain(base::SearchMove move) {
    if (!isVisible() || edit_->text().isEmpty()) return open();
    find(move);
}

void SearchPanel::find(base::SearchMove move) {
    const QModelIndex current = view_->currentIndex();
    const int col = current.isValid() ? GridModel::gridCol(current) : 1;
    const int row = current.isValid() ? GridModel::gridRow(current) : 1;
    const base::SearchHit hit = base::searchGrid(grid_, fromQt(edit_->text()), col, row, move);
    if (hit.count == 0) {
        count_->setText(edit_->text().isEmpty() ? QString() : qs(msg::kNoHit));
        return;
    }
    count_->setText(qs(base::fillIn(
        msg::kHitOf, {base::groupedNumber(hit.ordinal), base::groupedNumber(hit.count)})));
    const QModelIndex found = model_->indexOf(hit.col, hit.row);
    if (found != current) view_->setCurrentIndex(found);
    view_->scrollTo(found);
    // The grid opens its cell editor in the new cell and gives it the focus:
    // the typing goes on here, and the found text is marked there (an edit box
    // drops its marking when it loses the focus).
    edit_->setFocus(Qt::OtherFocusReason);
    if (auto* editor = qobject_cast<QLineEdit*>(view_->indexWidget(found))) {
        const auto at = editor->text().indexOf(edit_->text(), 0, Qt::CaseInsensitive);
        if (at >= 0)
            editor->setSelection(static_cast<int>(at), static_cast<int>(edit_->text().size()));
    }
}

} // namespace ui
