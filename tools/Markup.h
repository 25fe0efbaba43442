#pragma once
// Escaping of texts placed into HTML and XML documents.
#include <string>
#include <string_view>

namespace tools {

// The characters escaped in element text and in double-quoted attribute values.
inline constexpr std::string_view kTextSpecials = "&<>";
inline constexpr std::string_view kAttributeSpecials = "&\"";

// The entity reference of `ch` when it is one of `specials`, else empty.
std::string_view entityFor(char ch, std::string_view specials);

// `text` with each of `specials` written as its entity reference.
std::string escapeMarkup(std::string_view text, std::string_view specials);

} // namespace tools
