#pragma once
// Every modal moment of the program goes through this interface: the real one
// uses Qt's dialogs, tests install a scripted one.
#include "exchange/Import.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QWidget;

namespace exchange {
struct ImportSource;
}

namespace ui {

// Long work shown in a progress dialog with a Cancel button.
class Progress {
public:
    virtual ~Progress() = default;
    // Reports `done` of the total; false once the learner has cancelled.
    virtual bool step(int done) = 0;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A plain message box with an OK button.
    virtual void message(const QString& text) = 0;
    // A Yes/No confirmation with a question icon; true for Yes.
    virtual bool confirm(const QString& text) = 0;
    // A question with a button for each answer; the index of the one pressed.
    // `safe` is the default button and the answer of Esc and of closing the box.
    virtual int choose(const QString& text, const QStringList& answers, int safe) = 0;
    // A text input box; Cancel yields the default text.
    virtual QString input(const QString& caption, const QString& prompt, const QString& text) = 0;
    // A file-open dialog; nothing when cancelled.
    virtual std::optional<QString> openFile(const QString& filter, const QString& folder) = 0;
    // A file-save dialog that asks before it replaces a file; nothing when
    // cancelled.
    virtual std::optional<QString> saveFile(const QString& caption, const QString& filter,
                                            const QString& folder) = 0;
    // The columns of an imported CSV text, chosen by the learner with a
    // preview; nothing when cancelled.
    virtual std::optional<exchange::CsvChoice> csvColumns(const exchange::ImportSource& source) = 0;
    // The standard error box.
    virtual void error(const QString& text) = 0;
    virtual void beep() = 0;
    // A progress dialog for `total` steps of work, shown while it lasts;
    // Qt's own unless a set of dialogs has its own.
    virtual std::unique_ptr<Progress> progress(const QString& text, int total);
};

class QtDialogs : public Dialogs {
public:
    void message(const QString& text) override;
    bool confirm(const QString& text) override;
    int choose(const QString& text, const QStringList& answers, int safe) override;
    QString input(const QString& caption, const QString& prompt, const QString& text) override;
    std::optional<QString> openFile(const QString& filter, const QString& folder) override;
    std::optional<QString> saveFile(const QString& caption, const QString& filter,
                                    const QString& folder) override;
    std::optional<exchange::CsvChoice> csvColumns(const exchange::ImportSource& source) override;
    void error(const QString& text) override;
    void beep() override;
};

// The dialogs in use; the application installs them before the windows exist.
Dialogs& dialogs();
void setDialogs(Dialogs* d);

} // namespace ui
