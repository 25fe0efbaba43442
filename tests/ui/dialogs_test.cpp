// Qt's own dialogs as the program shows them: their standard texts speak
// Bulgarian, the texts the program sets stay its own.
#include "FormsFixture.h"

#include "ui/Dialogs.h"
#include "ui/Forms.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QTreeView>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace {

using testutil::q;

// The texts of a shown dialog's buttons and labels, '&' marks removed.
struct Shown {
    QString title;
    QStringList buttons;
    QStringList labels;
};

Shown textsOf(QWidget* dialog) {
    Shown shown{dialog->windowTitle(), {}, {}};
    for (const auto* button : dialog->findChildren<QAbstractButton*>())
        if (button->isVisible() && !button->text().isEmpty())
            shown.buttons << QString(button->text()).remove('&');
    for (const auto* label : dialog->findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty())
            shown.labels << QString(label->text()).remove('&');
    return shown;
}

// Runs `open`, which shows a modal dialog, reads the dialog once it is up and
// closes it.
Shown whileShown(const std::function<void()>& open) {
    Shown shown;
    bool seen = false;
    std::function<void()> poll;
    poll = [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible()) {
            QTimer::singleShot(10, poll);
            return;
        }
        QTest::qWait(50);
        shown = textsOf(dialog);
        seen = true;
        static_cast<QDialog*>(dialog)->reject();
    };
    QTimer::singleShot(0, poll);
    open();
    EXPECT_TRUE(seen);
    return shown;
}

class QtDialogsTest : public ::testing::Test {
protected:
    ui::QtDialogs dialogs;
    testutil::TempDir folder;
};

TEST_F(QtDialogsTest, StandardTextsSpeakBulgarianAndOursStayOurs) {
    ASSERT_TRUE(ui::loadQtTranslation()) << "loaded at start-up, as the program does";
    const QString folderPath = QString::fromStdString(folder.path());
    const struct {
        const char* name;
        std::function<void()> open;
        Shown expected;
    } cases[] = {
        {"message",
         [&] { dialogs.message(q("Записано")); },
         {"Torvik", {q("Добре")}, {q("Записано")}}},
        {"question",
         [&] { dialogs.confirm(q("Да изтрия ли ред 2 cat")); },
         {"Torvik", {q("Да"), q("Не")}, {q("Да изтрия ли ред 2 cat")}}},
        {"input box",
         [&] {
             dialogs.input(q("Изречения с определена дума"), q("Въведи думата на английски"), {});
         },
         {q("Изречения с определена дума"),
          {q("Добре"), q("Отказ")},
          {q("Въведи думата на английски")}}},
        {"open dialog",
         [&] { dialogs.openFile("DBT (*.DBT)", folderPath); },
         {q("Отваряне"),
          {q("Отваряне"), q("Отказ")},
          {q("Преглед на:"), q("Име на файла:"), q("Файлове от тип:")}}},
        {"error box",
         [&] { dialogs.error("Cannot open file \"/x\". No such file or directory."); },
         {"Torvik", {q("Добре")}, {"Cannot open file \"/x\". No such file or directory."}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Shown shown = whileShown(c.open);
        EXPECT_EQ(shown.title, c.expected.title);
        EXPECT_EQ(shown.buttons, c.expected.buttons);
        EXPECT_EQ(shown.labels, c.expected.labels);
    }
}

// The file dialogs speak Bulgarian also where the system's locale is another
// (the tests run under the C locale): the file's size and date as well as
// Qt's own texts; and the columns of the list show whole.
TEST_F(QtDialogsTest, TheFileDialogsSpeakBulgarianAndShowTheirColumnsWhole) {
    const std::string base = folder.file("words.DBT");
    testutil::writeBytes(base, std::string(327, 'x'));
    std::filesystem::last_write_time(base, std::filesystem::file_time_type::clock::now() -
                                               std::chrono::hours(24 * 200));
    const QString folderPath = QString::fromStdString(folder.path());
    const struct {
        const char* name;
        std::function<void()> open;
    } cases[] = {
        {"open", [&] { dialogs.openFile("DBT (*.DBT)", folderPath); }},
        {"save",
         [&] {
             dialogs.saveFile(q("Име на новата база"), "DBT (*.DBT)", folderPath + "/new.DBT");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList row, headers;
        bool whole = true;
        std::string widths;
        bool seen = false;
        QString named;
        std::function<void()> poll;
        poll = [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            auto* view = dialog ? dialog->findChild<QTreeView*>() : nullptr;
            if (!view || !view->isVisible() || !view->model()->rowCount(view->rootIndex())) {
                QTimer::singleShot(10, poll);
                return;
            }
            QTest::qWait(100);
            const QModelIndex name = view->model()->index(0, 0, view->rootIndex());
            QHeaderView* header = view->header();
            for (int col = 0; col < 4; ++col) {
                row << name.siblingAtColumn(col).data().toString();
                headers << view->model()->headerData(col, Qt::Horizontal).toString();
                QStyleOptionViewItem option;
                option.initFrom(view);
                option.decorationSize = view->iconSize();
                const QSize cell = view->itemDelegateForIndex(name.siblingAtColumn(col))
                                       ->sizeHint(option, name.siblingAtColumn(col));
                const int needed = std::max(cell.width(), header->sectionSizeHint(col));
                widths +=
                    std::to_string(header->sectionSize(col)) + "/" + std::to_string(needed) + " ";
                whole = whole && header->sectionSize(col) >= needed;
            }
            widths += "of " + std::to_string(view->viewport()->width());
            if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                named = edit->text();
            whole = whole && header->length() <= view->viewport()->width();
            if (const char* dir = std::getenv("TRAINER_SCREENSHOTS"))
                dialog->grab().save(QString(dir) + "/file-dialog-" + c.name + ".png");
            seen = true;
            dialog->reject();
        };
        QTimer::singleShot(0, poll);
        c.open();
        ASSERT_TRUE(seen);
        ASSERT_EQ(row.size(), 4);
        EXPECT_EQ(row[0], "words.DBT");
        EXPECT_EQ(row[1], q("327 байтове"));
        static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
        EXPECT_FALSE(QString(row[2]).remove("DBT").contains(latin)) << row[2].toStdString();
        EXPECT_FALSE(row[3].contains(latin)) << row[3].toStdString();
        for (const QString& title : headers)
            EXPECT_FALSE(title.contains(latin)) << title.toStdString();
        EXPECT_TRUE(whole) << widths;
        EXPECT_EQ(named, std::string(c.name) == "save" ? "new.DBT" : "") << "the name offered";
    }
}

} // namespace
