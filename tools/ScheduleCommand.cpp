#include "tools/ScheduleCommand.h"

#include "base/Cp1251.h"
#include "base/Errors.h"
#include "base/Files.h"
#include "base/Messages.h"
#include "base/Text.h"
#include "lesson/Progress.h"
#include "lesson/ScheduleFit.h"

#include <cstdio>
#include <ostream>

namespace tools {

namespace {

std::string figure(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", x);
    return text;
}

void printRow(std::ostream& out, std::string_view name, const lesson::Evaluation& e) {
    std::string line(name);
    // Columns by characters: the names are UTF-8.
    std::size_t width = 0;
    for (const char ch : name)
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++width;
    line.append(width < 25 ? 25 - width : 1, ' ');
    out << line << figure(e.logLoss) << "    " << figure(e.rmseBins) << "    " << e.reviews << '\n';
}

} // namespace

int fitScheduleCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() > 1 || (!args.empty() && args[0].starts_with('-'))) {
        err << base::fillIn(msg::kBadArguments, {"--fit-schedule"}) << '\n';
        return 2;
    }
    const std::string folder = args.empty() ? base::currentDirectory() : args[0];
    try {
        lesson::Progress progress(folder);
        const auto& summary = progress.summary(true);
        const auto histories = lesson::groupReviews(summary.schedule.reviews());
        const auto result = lesson::fitSchedule(histories);
        const auto& r = result->report;
        out << base::fillIn(msg::kFitTableHead, {std::to_string(r.trainingReviews)}) << '\n';
        printRow(out, msg::kSchedulerSm2, r.sm2);
        printRow(out, msg::kSchedulerFsrsDefault, r.fsrsDefault);
        if (r.hasFitted) printRow(out, msg::kSchedulerFsrsFitted, r.fsrsFitted);
        if (r.trainingReviews < lesson::kFitThreshold)
            out << base::fillIn(msg::kFitTooFew, {std::to_string(lesson::kFitThreshold)}) << '\n';
        else if (result->better) {
            progress.keepParameters(result->parameters);
            out << msg::kFitKept << '\n';
        } else {
            out << msg::kFitNotBetter << '\n';
        }
        return 0;
    } catch (const base::PlatformError& e) {
        err << base::cp1251ToUtf8(base::errorBoxText(e.what())) << '\n';
    }
    return 1;
}

} // namespace tools
