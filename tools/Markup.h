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

// Whether a text plainly holds HTML: a tag that flash-card programs write in
// their fields (<br>, <b>, <i>, <u>, <div>, <p>, <span>, <font>, <img>,
// <sub>, <sup> and their ends) or an entity reference (&amp;, &nbsp;, &#39;).
bool looksLikeHtml(std::string_view text);

// The plain text of an HTML field (UTF-8): tags removed, a line-breaking tag
// (<br>, <div>, <p>, <li>) and the blanks about it made one blank, entity
// references decoded, and sound references ("[sound:x.mp3]") dropped; the
// result is trimmed. It is never longer than `html`.
std::string htmlToText(std::string_view html);

} // namespace tools
