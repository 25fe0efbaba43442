#include "tools/Markup.h"

namespace tools {

std::string_view entityFor(char ch, std::string_view specials) {
    if (specials.find(ch) == std::string_view::npos) return {};
    switch (ch) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '"':
        return "&quot;";
    default:
        return {};
    }
}

std::string escapeMarkup(std::string_view text, std::string_view specials) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const std::string_view entity = entityFor(ch, specials);
        if (entity.empty())
            out += ch;
        else
            out += entity;
    }
    return out;
}

} // namespace tools
