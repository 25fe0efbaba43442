// The program entry: the command-line options that need no window, else the
// application, the five windows in their order, the event loop.
#include "base/Messages.h"
#include "base/Text.h"
#include "tools/CommandLine.h"
#include "tools/ScheduleCommand.h"
#include "ui/ExchangeCommands.h"
#include "ui/Forms.h"

#include <QCoreApplication>

#include <cstdlib>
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

const Option kOptions[] = {
    {"--help", msg::kUsageHelp, nullptr}, // answered in main(), which knows the program's name
    {"--import", msg::kUsageImport,
     [](const auto& args) { return ui::importCommand(args, std::cerr); }},
    {"--export", msg::kUsageExport,
     [](const auto& args) { return ui::exportCommand(args, std::cerr); }},
    {"--transcribe", msg::kUsageTranscribe,
     [](const auto& args) {
         return tools::transcribeCommand(args, std::cin, std::cout, std::cerr);
     }},
    {"--fit-schedule", msg::kUsageFitSchedule,
     [](const auto& args) { return tools::fitScheduleCommand(args, std::cout, std::cerr); }},
};

// The name the learner called the program by: the launcher's, which it passes
// on (it runs the program from a folder of its own), else the last part of
// the path the program was started by.
std::string calledName(const char* argv0) {
    if (const char* launcher = std::getenv("TORVIK_NAME"); launcher && *launcher) return launcher;
    const std::string_view path = argv0 ? argv0 : "Torvik";
    return std::string(path.substr(path.rfind('/') + 1));
}

int help(const std::string& name) {
    std::cout << base::fillIn(msg::kUsageHead, {name});
    for (const Option& option : kOptions)
        std::cout << option.usage;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Unsynced streams buffer their input, so a pipe is answered in batches.
    std::ios::sync_with_stdio(false);
    if (argc > 1) {
        const std::string_view first = argv[1];
        if (first == "--help" || first == "-h") return help(calledName(argv[0]));
        for (const Option& option : kOptions)
            if (first == option.name) {
                // Qt's own texts (the XML reader's errors) in Bulgarian; no display.
                int qtArgc = 1;
                QCoreApplication core(qtArgc, argv);
                ui::loadQtTranslation();
                return option.run({argv + 2, argv + argc});
            }
        // Only the program's own options are arguments: none reaches Qt, whose
        // options would load plugins or style sheets from where they name.
        std::cerr << base::fillIn(msg::kUnknownArgument, {first}) << '\n';
        return 2;
    }
    return ui::runWindows(argv[0]);
}
