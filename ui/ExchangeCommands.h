#pragma once
// The command-line import and export (exchange/Commands.h), a vocabulary's
// XML read by Qt's reader.
#include "exchange/Commands.h"
#include "ui/KvtmlReader.h"

namespace ui {

inline int importCommand(const std::vector<std::string>& args, std::ostream& err) {
    return exchange::importCommand(args, err, kvtmlXml());
}
using exchange::exportCommand;

} // namespace ui
