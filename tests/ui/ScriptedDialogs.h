#pragma once
// Dialogs for tests: every modal moment is recorded, answers come from queues.
#include "exchange/Source.h"
#include "ui/Dialogs.h"

#include <QStringList>

#include <deque>

namespace testutil {

class ScriptedDialogs : public ui::Dialogs {
public:
    QStringList messages; // "message: ...", "confirm: ...", "error: ...", "beep", ...
    std::deque<bool> confirmAnswers;
    std::deque<int> chooseAnswers; // without answers the safe one is taken
    std::deque<QString> inputAnswers;
    std::deque<QString> openAnswers; // an empty name cancels the dialog
    std::deque<QString> saveAnswers; // an empty name cancels the dialog
    // Nothing cancels; without answers the guessed columns are taken.
    std::deque<std::optional<exchange::CsvChoice>> columnAnswers;

    void message(const QString& text) override { messages << "message: " + text; }
    bool confirm(const QString& text) override {
        messages << "confirm: " + text;
        if (confirmAnswers.empty()) return false;
        const bool answer = confirmAnswers.front();
        confirmAnswers.pop_front();
        return answer;
    }
    int choose(const QString& text, const QStringList& answers, int safe) override {
        messages << "choose: " + text + " / " + answers.join(" | ");
        if (chooseAnswers.empty()) return safe;
        const int answer = chooseAnswers.front();
        chooseAnswers.pop_front();
        return answer;
    }
    QString input(const QString& caption, const QString& prompt, const QString& text) override {
        messages << "input: " + caption + " / " + prompt;
        if (inputAnswers.empty()) return text;
        const QString answer = inputAnswers.front();
        inputAnswers.pop_front();
        return answer;
    }
    std::optional<QString> openFile(const QString& filter, const QString&) override {
        messages << "open: " + filter;
        if (openAnswers.empty()) return std::nullopt;
        const QString answer = openAnswers.front();
        openAnswers.pop_front();
        if (answer.isEmpty()) return std::nullopt;
        return answer;
    }
    std::optional<QString> saveFile(const QString& caption, const QString& filter,
                                    const QString&) override {
        messages << "save: " + caption + " / " + filter;
        if (saveAnswers.empty()) return std::nullopt;
        const QString answer = saveAnswers.front();
        saveAnswers.pop_front();
        if (answer.isEmpty()) return std::nullopt;
        return answer;
    }
    std::optional<exchange::CsvChoice> csvColumns(const exchange::ImportSource& source) override {
        messages << "columns";
        if (columnAnswers.empty()) return source.csv.choice;
        const auto answer = columnAnswers.front();
        columnAnswers.pop_front();
        return answer;
    }
    void error(const QString& text) override { messages << "error: " + text; }
    void beep() override { messages << "beep"; }
    // Records each step; the learner cancels at step number `cancelAtStep`
    // (1 for the first), never when it is 0, in the progress dialog number
    // `cancelInProgress` (1 for the first) or, when that is 0, in each.
    int cancelAtStep = 0;
    int cancelInProgress = 0;
    int progressDialogs = 0;
    std::unique_ptr<ui::Progress> progress(const QString& text, int total) override {
        messages << "progress: " + text + " / " + QString::number(total);
        struct Scripted : ui::Progress {
            ScriptedDialogs* owner;
            bool cancels;
            int steps = 0;
            Scripted(ScriptedDialogs* o, bool c) : owner(o), cancels(c) {}
            bool step(int done) override {
                owner->messages << "step: " + QString::number(done);
                return ++steps != owner->cancelAtStep || !cancels;
            }
        };
        ++progressDialogs;
        return std::make_unique<Scripted>(this, cancelInProgress == 0 ||
                                                    cancelInProgress == progressDialogs);
    }

    QStringList take() {
        QStringList out = messages;
        messages.clear();
        return out;
    }
};

} // namespace testutil
