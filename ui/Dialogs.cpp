#include "ui/Dialogs.h"

#include "base/Messages.h"
#include "exchange/Source.h"
#include "ui/ImportDialog.h"
#include "ui/TextCodec.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QTreeView>

namespace ui {

namespace {

Dialogs* current = nullptr;

// The active window; right after another dialog has closed none is active
// yet, and the program's shown window takes its place, so that a dialog that
// follows a dialog still opens over the window it belongs to.
QWidget* parentWindow() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowType() == Qt::Window) return w;
    return nullptr;
}

QString title() {
    return QCoreApplication::applicationName();
}

class QtProgress : public Progress {
public:
    QtProgress(const QString& text, int total)
        : dialog_(text, qs(msg::kCancel), 0, total, parentWindow()) {
        dialog_.setWindowTitle(title());
        dialog_.setWindowModality(Qt::WindowModal);
        dialog_.setMinimumDuration(300);
        dialog_.setAutoClose(false);
        dialog_.setAutoReset(false);
    }
    bool step(int done) override {
        dialog_.setValue(done); // lets the dialog answer its Cancel button
        return !dialog_.wasCanceled();
    }

private:
    QProgressDialog dialog_;
};

// The file list's sizes and dates in the program's language: Qt's file model
// writes them in the system's locale, whatever the program speaks.
class FileListInOurLocale : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override {
        constexpr int kSizeColumn = 1, kDateColumn = 3;
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files ||
            (index.column() != kSizeColumn && index.column() != kDateColumn))
            return QIdentityProxyModel::data(index, role);
        const QFileInfo info = files->fileInfo(mapToSource(index));
        if (index.column() == kDateColumn)
            return QLocale().toString(info.lastModified(), QLocale::ShortFormat);
        if (info.isDir()) return QIdentityProxyModel::data(index, role);
        return QLocale().formattedDataSize(info.size());
    }
};

// Qt's own file dialog, not the desktop's, so that it speaks the program's
// language; wide enough for the list's name, size, type and date columns.
std::optional<QString> fileDialog(QFileDialog::AcceptMode mode, const QString& caption,
                                  const QString& filter, const QString& folder) {
    QFileDialog dialog(parentWindow(), caption, folder, filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setProxyModel(new FileListInOurLocale(&dialog));
    if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = list->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    const QFontMetrics metrics(dialog.font());
    QSize size(std::max(dialog.sizeHint().width(), 150 * metrics.averageCharWidth()),
               std::max(dialog.sizeHint().height(), 28 * metrics.height()));
    if (const QScreen* screen = dialog.screen())
        size = size.boundedTo(screen->availableSize() * 9 / 10);
    dialog.resize(size);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front();
}

} // namespace

std::unique_ptr<Progress> Dialogs::progress(const QString& text, int total) {
    return std::make_unique<QtProgress>(text, total);
}

Dialogs& dialogs() {
    static QtDialogs fallback;
    return current ? *current : fallback;
}

void setDialogs(Dialogs* d) {
    current = d;
}

void QtDialogs::message(const QString& text) {
    QMessageBox::information(parentWindow(), title(), text, QMessageBox::Ok);
}

bool QtDialogs::confirm(const QString& text) {
    return QMessageBox::question(parentWindow(), title(), text,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

int QtDialogs::choose(const QString& text, const QStringList& answers, int safe) {
    QMessageBox box(QMessageBox::Question, title(), text, QMessageBox::NoButton, parentWindow());
    QList<QAbstractButton*> buttons;
    for (const QString& answer : answers)
        buttons << box.addButton(answer, QMessageBox::ActionRole);
    if (safe >= 0 && safe < buttons.size()) {
        box.setDefaultButton(static_cast<QPushButton*>(buttons[safe]));
        box.setEscapeButton(buttons[safe]);
    }
    box.exec();
    const auto chosen = buttons.indexOf(box.clickedButton());
    return chosen < 0 ? safe : static_cast<int>(chosen);
}

QString QtDialogs::input(const QString& caption, const QString& prompt, const QString& text) {
    bool ok = false;
    const QString answer =
        QInputDialog::getText(parentWindow(), caption, prompt, QLineEdit::Normal, text, &ok);
    return ok ? answer : text;
}

std::optional<QString> QtDialogs::openFile(const QString& filter, const QString& folder) {
    return fileDialog(QFileDialog::AcceptOpen, QString(), filter, folder);
}

std::optional<QString> QtDialogs::saveFile(const QString& caption, const QString& filter,
                                           const QString& folder) {
    return fileDialog(QFileDialog::AcceptSave, caption, filter, folder);
}

std::optional<exchange::CsvChoice> QtDialogs::csvColumns(const exchange::ImportSource& source) {
    ImportDialog dialog(source, parentWindow());
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.choice();
}

void QtDialogs::error(const QString& text) {
    QMessageBox::critical(parentWindow(), title(), text, QMessageBox::Ok);
}

void QtDialogs::beep() {
    QApplication::beep();
}

} // namespace ui
