#pragma once
// The export of a base as UTF-8 text with TABs, which the import reads back.
#include "base/Grid.h"

#include <string>

namespace exchange {

// Header lines that say the separator, the columns' names and the kind of base
// ("#separator:tab", "#html:false", "#columns:English<TAB>...", "#base:words"
// or "#base:sentences"), as Anki's plain text writes its own,
// then one line per exported row, ended by LF: English, Bulgarian,
// transcription and the two counters, separated by TABs, in UTF-8. A field that holds a double
// quote is put in quotes with its quotes doubled, so the import reads it back
// as it was.
std::string tsvText(const base::Grid& table);

} // namespace exchange
