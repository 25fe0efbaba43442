#pragma once
// --fit-schedule [FOLDER]: fits FSRS-6 to the answers log of the folder (the
// current one when none is named), keeps the parameters in its TORVIK.INI as
// the statistics window does (only when they beat the defaults on the
// held-out reviews), and prints the figures: a line for each scheduler with
// its log loss, RMSE(bins) and the reviews measured. No display.
#include <iosfwd>
#include <string>
#include <vector>

namespace tools {

// The exit status: 0 done (fitted or not), 1 a file that cannot be read or
// written, with a message on `err`; 2 for arguments it does not take.
int fitScheduleCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace tools
