#pragma once
// Reads KDE's vocabulary XML (version 2) with Qt's XML reader into the parts
// the import's rules work on (exchange/Kvtml.h).
#include "exchange/Kvtml.h"
#include "exchange/Source.h"

#include <string_view>

namespace ui {

// Both versions of the format are read: the second's identifiers and entries,
// the first's entries with their languages as the identifiers.
// Throws exchange::Error for malformed XML, another root element or another
// version, and for a shape or size that no vocabulary has (exchange/XmlShape.h),
// naming the line.
exchange::KvtmlDocument readKvtml(std::string_view bytes);

// The document's category and identifiers, its entries read into the rows
// of a preview and not kept; the whole document is read, so that malformed
// XML anywhere is refused here.
exchange::KvtmlDocument readKvtmlHead(std::string_view bytes,
                                      const exchange::ImportProgress* progress = nullptr);
// The base of the document's records, its entries read one at a time: no
// more than the file's bytes and the base are held.
exchange::ImportedBase readKvtmlBase(std::string_view bytes, const exchange::KvtmlDocument& head,
                                     const exchange::CsvChoice& choice,
                                     const exchange::ImportProgress* progress = nullptr);

// The readers above as the import's steps take them.
const exchange::KvtmlXmlReader& kvtmlXml();

} // namespace ui
