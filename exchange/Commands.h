#pragma once
// The command-line forms of import and export: no window, no display; the
// exit status and a Bulgarian message on `err` tell how it went.
#include "exchange/Source.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace exchange {

// Exit statuses of the commands.
inline constexpr int kCommandDone = 0;
inline constexpr int kCommandFailed = 1;
inline constexpr int kCommandMisused = 2;

// --import IN OUT.DBT [--separator=X] [--header|--no-header] [--columns=LIST]
// (`args` from IN on). OUT must not exist yet.
// A vocabulary's XML is read by `xml`.
int importCommand(const std::vector<std::string>& args, std::ostream& err,
                  const KvtmlXmlReader& xml);
// --export IN.DBT OUT (`args` from IN on); OUT ends in .kvtml or .tsv and must
// not exist yet.
int exportCommand(const std::vector<std::string>& args, std::ostream& err);

} // namespace exchange
