#pragma once
// The learner's schedule settings in TORVIK.INI (base/Settings.h):
//   Scheduler=FSRS-6 or Scheduler=SM-2 (FSRS-6 when missing or unknown)
//   DesiredRetention=0.90 (0.70 to 0.97; the default outside that or unreadable)
//   FsrsParameters=w0,...,w20 (the fitted parameters; the defaults when missing
//   or unreadable)
#include "lesson/Fsrs.h"
#include "lesson/Schedule.h"

#include <optional>
#include <string>

namespace lesson {

struct ScheduleSettings {
    ScheduleChoice choice;
    std::optional<fsrs::Parameters> fitted;

    const fsrs::Parameters& parameters() const {
        return fitted ? *fitted : fsrs::kDefaultParameters;
    }
};

// Throws openError when the file exists but cannot be read.
ScheduleSettings readScheduleSettings(const std::string& settingsPath);
// Throw createError.
void writeScheduleChoice(const std::string& settingsPath, const ScheduleChoice& choice);
void writeFittedParameters(const std::string& settingsPath, const fsrs::Parameters& w);

// The retention within its range.
double clampedRetention(double retention);

} // namespace lesson
