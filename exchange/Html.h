#pragma once
// The plain text of the HTML that flash-card programs write in their fields.
#include <string>
#include <string_view>

namespace exchange {

// Whether a text plainly holds HTML: a tag that flash-card programs write in
// their fields (<br>, <b>, <i>, <u>, <div>, <p>, <span>, <font>, <img>,
// <sub>, <sup> and their ends) or an entity reference (&amp;, &nbsp;, &#39;).
bool looksLikeHtml(std::string_view text);

// The plain text of an HTML field (UTF-8): tags removed, a line-breaking tag
// (<br>, <div>, <p>, <li>) and the blanks about it made one blank, entity
// references decoded, and sound references ("[sound:x.mp3]") dropped; the
// result is trimmed. It is never longer than `html`.
std::string htmlToText(std::string_view html);

} // namespace exchange
