#pragma once
// The export of a base as Anki's deck package (.apkg), read back by
// exchange/ApkgReader.h.
#include "base/Grid.h"

#include <string>
#include <string_view>

namespace exchange {

// The package of the table's exported rows (Export.h): one note a row, of a
// note type with the fields English, Bulgarian, Transcription and the two
// mistake counters ("English counter", "Bulgarian counter"), whose card
// shows English on the front and Bulgarian and the transcription on the back,
// and which says the kind of base ("questionBase": "words" or "sentences", a
// key Anki keeps and does not read), in a deck named `deckName` (UTF-8);
// texts as HTML, in the legacy collection "collection.anki2" that every Anki
// reads.
std::string apkgBytes(const base::Grid& table, std::string_view deckName);

} // namespace exchange
