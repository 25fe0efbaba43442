#pragma once
// The export of a base as KDE's vocabulary XML, version 2, which the import
// reads back (exchange/Kvtml.h).
#include "base/Grid.h"

#include <string>
#include <string_view>

namespace exchange {

// The document of the table's exported rows (Export.h): two identifiers
// (English "en", Bulgarian "bg"), the word-list or sentence-list category, one
// entry per row with its English text, pronunciation (the transcription) and
// Bulgarian text, each counter that is an integer as the error count of the
// translation its question asks for, and one lesson named `title`, in
// practice, that holds every entry. Bytes that no XML text may hold (controls other than
// TAB, CR and LF) become "?" and are counted in `replaced`.
std::string kvtmlText(const base::Grid& table, std::string_view titleUtf8, int* replaced = nullptr);

} // namespace exchange
