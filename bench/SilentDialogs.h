#pragma once
// Dialogs for the window benchmarks: a message box would wait for a person,
// so every modal moment answers at once, a question with `confirmAnswer`.
#include "ui/Dialogs.h"

#include <memory>

namespace benchutil {

class SilentDialogs : public ui::Dialogs {
public:
    explicit SilentDialogs(bool confirmAnswer = false) : confirmAnswer_(confirmAnswer) {}
    void message(const QString&) override {}
    bool confirm(const QString&) override { return confirmAnswer_; }
    int choose(const QString&, const QStringList&, int safe) override { return safe; }
    QString input(const QString&, const QString&, const QString& text) override { return text; }
    std::optional<QString> openFile(const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> saveFile(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<exchange::CsvChoice> csvColumns(const exchange::ImportSource&) override {
        return std::nullopt;
    }
    void error(const QString&) override {}
    void beep() override {}
    std::unique_ptr<ui::Progress> progress(const QString&, int) override {
        struct Silent : ui::Progress {
            bool step(int) override { return true; }
        };
        return std::make_unique<Silent>();
    }

private:
    bool confirmAnswer_;
};

} // namespace benchutil
