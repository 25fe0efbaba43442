#pragma once
// Anki's deck packages (.apkg): a ZIP that holds the collection, an SQLite
// database: "collection.anki2" or "collection.anki21", or in newer Anki
// "collection.anki21b" compressed with zstd. The import reads its notes'
// fields; the export writes a base as one (exchange/ApkgWriter.h).
#include <cstddef>
#include <string>
#include <string_view>

namespace exchange {

// A collection unpacked from a package is at most this large, and at most
// kMaxPackageRatio times the package: a ZIP or zstd bomb is refused as it
// grows, not trusted by the sizes it names.
inline constexpr std::size_t kMaxCollectionBytes = 256u << 20;
inline constexpr std::size_t kMaxPackageRatio = 64;

// Whether the bytes begin as a ZIP does.
bool looksLikeZip(std::string_view bytes);
// Whether the bytes are a ZIP that holds an entry of that name; false for a
// damaged one.
bool zipHolds(std::string_view bytes, const char* name);

// The notes of the package as a text of TAB-separated fields, one note a
// line, after header lines that say so ("#separator:tab", "#html:true";
// where the collection names the first note's fields, "#columns:"; where its
// note type says the kind of base, as our export's does, "#base:"): the CSV
// import reads it as it reads Anki's own text. Throws Error for a file
// that is no Anki package, a collection too large, and a database that is
// damaged or takes too long to read.
std::string apkgNotesText(std::string_view package);

} // namespace exchange
