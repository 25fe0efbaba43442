#include "lesson/ScheduleSettings.h"

#include "base/Settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace lesson {

namespace {

constexpr const char* kSchedulerName = "Scheduler";
constexpr const char* kRetentionName = "DesiredRetention";
constexpr const char* kParametersName = "FsrsParameters";
constexpr std::string_view kFsrsValue = "FSRS-6";
constexpr std::string_view kSm2Value = "SM-2";

} // namespace

double clampedRetention(double retention) {
    if (!std::isfinite(retention)) return kDefaultRetention;
    return std::clamp(retention, kMinRetention, kMaxRetention);
}

ScheduleSettings readScheduleSettings(const std::string& settingsPath) {
    ScheduleSettings settings;
    if (base::readSetting(settingsPath, kSchedulerName) == kSm2Value)
        settings.choice.scheduler = Scheduler::Sm2;
    if (const auto text = base::readSetting(settingsPath, kRetentionName)) {
        double value = 0;
        const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
        if (error == std::errc() && end == text->data() + text->size() && value >= kMinRetention &&
            value <= kMaxRetention)
            settings.choice.desiredRetention = value;
    }
    if (const auto text = base::readSetting(settingsPath, kParametersName))
        if (const auto w = fsrs::parseParameters(*text)) settings.fitted = fsrs::clipped(*w);
    return settings;
}

void writeScheduleChoice(const std::string& settingsPath, const ScheduleChoice& choice) {
    base::writeSetting(settingsPath, kSchedulerName,
                       choice.scheduler == Scheduler::Sm2 ? kSm2Value : kFsrsValue);
    // to_chars, not printf: the C locale's decimal comma must not reach the file.
    char text[16];
    const auto end =
        std::to_chars(text, text + sizeof text, clampedRetention(choice.desiredRetention),
                      std::chars_format::fixed, 2)
            .ptr;
    base::writeSetting(settingsPath, kRetentionName, std::string_view(text, end - text));
}

void writeFittedParameters(const std::string& settingsPath, const fsrs::Parameters& w) {
    base::writeSetting(settingsPath, kParametersName, fsrs::parametersText(w));
}

} // namespace lesson
