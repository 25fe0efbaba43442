#pragma once
// A check of an XML text's shape before an XML reader sees it: how deep its
// elements nest and how many attributes a tag holds. Qt's reader compares
// each attribute with every other one of its tag (a tag of 10^5 attributes
// takes seconds, one of 10^6 hours) and a deeply nested text is read by
// recursion; a single linear pass over the bytes refuses both first.
#include "exchange/Import.h"

#include <string_view>

namespace exchange {

// A vocabulary nests its elements about eight deep (the root, the lessons,
// containers in containers, an entry, a translation, its text); 64 leaves
// room for any hand-made nesting of lessons.
inline constexpr int kMaxXmlDepth = 64;
// A vocabulary's tags hold one to three attributes. At 32 a text made of
// nothing but such tags costs Qt's reader about as much again as reading it.
inline constexpr int kMaxXmlAttributes = 32;

// Throws Error naming the line of the first tag that opens an element
// deeper than kMaxXmlDepth or holds more than kMaxXmlAttributes attributes
// (namespace declarations included). Comments, CDATA sections, processing
// instructions, the DOCTYPE with its internal subset, and quoted attribute
// values are stepped over as XML defines them; any other malformed text is
// left to the XML reader to report.
void checkXmlShape(std::string_view text, ImportSteps* steps = nullptr);

} // namespace exchange
