// The program entry: the command-line options that need no window, else the
// application, the five windows in their order, the event loop.
#include "base/Messages.h"
#include "tools/CommandLine.h"
#include "ui/Choice.h"
#include "ui/Dialogs.h"
#include "ui/ExchangeCommands.h"
#include "ui/Forms.h"
#include "ui/Widgets.h"

#include <QApplication>

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The options answered before the application object exists, so no display
// is needed: each with its lines of the usage text and its runner, which gets
// the arguments after the option.
struct Option {
    std::string_view name;
    std::string_view usage;
    int (*run)(const std::vector<std::string>& args);
};

int help(const std::vector<std::string>& args);

const Option kOptions[] = {
    {"--help", msg::kUsageHelp, help},
    {"--import", msg::kUsageImport,
     [](const auto& args) { return ui::importCommand(args, std::cerr); }},
    {"--export", msg::kUsageExport,
     [](const auto& args) { return ui::exportCommand(args, std::cerr); }},
    {"--transcribe", msg::kUsageTranscribe,
     [](const auto& args) {
         return tools::transcribeCommand(args, std::cin, std::cout, std::cerr);
     }},
};

int help(const std::vector<std::string>&) {
    std::cout << msg::kUsageHead;
    for (const Option& option : kOptions)
        std::cout << option.usage;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Unsynced streams buffer their input, so a pipe is answered in batches.
    std::ios::sync_with_stdio(false);
    if (argc > 1) {
        for (const Option& option : kOptions)
            if (argv[1] == option.name) {
                // Qt's own texts (the XML reader's errors) in Bulgarian; no display.
                QCoreApplication core(argc, argv);
                ui::loadQtTranslation();
                return option.run({argv + 2, argv + argc});
            }
        if (std::string_view(argv[1]) == "-h") return help({});
    }
    ui::prepareWebEngine();
    ui::FontStart fonts;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Torvik"));
    // The menu entry org.torvik.torvik.desktop: X11 matches the window to it by
    // the class (the application name), Wayland by this name.
    QApplication::setDesktopFileName(QStringLiteral("org.torvik.torvik"));
    ui::loadQtTranslation();
    ui::QtDialogs realDialogs;
    ui::setDialogs(&realDialogs);
    fonts.wait();
    ui::createForms();
    FormChoice->show();
    const int rc = QApplication::exec();
    ui::destroyForms();
    return rc;
}
