#include "exchange/Html.h"

#include "base/Cp1251.h"

#include <cctype>
#include <iterator>
#include <utility>

namespace exchange {

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char ch = text[i];
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
        if (ch != prefix[i]) return false;
    }
    return true;
}

// The tag's name after "<" or "</", small letters: "br" for "<br/>".
std::string_view tagName(std::string_view tag) {
    std::size_t i = 1;
    if (i < tag.size() && tag[i] == '/') ++i;
    std::size_t end = i;
    while (end < tag.size() &&
           ((tag[end] >= 'a' && tag[end] <= 'z') || (tag[end] >= 'A' && tag[end] <= 'Z') ||
            (tag[end] >= '0' && tag[end] <= '9')))
        ++end;
    return tag.substr(i, end - i);
}

constexpr std::string_view kFieldTags[] = {"br",   "b",    "i",   "u",     "div", "p",
                                           "span", "font", "img", "sub",   "sup", "em",
                                           "li",   "ul",   "ol",  "strong"};
constexpr std::string_view kBreakingTags[] = {"br", "div", "p", "li", "ul", "ol"};

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    for (const auto n : names)
        if (name.size() == n.size() && startsWithNoCase(name, n)) return true;
    return false;
}

template <std::size_t N> bool isOneOf(std::string_view name, const std::string_view (&names)[N]) {
    for (const auto n : names)
        if (name.size() == n.size() && startsWithNoCase(name, n)) return true;
    return false;
}

// The entity reference at text[0] ("&...;"): its length and its text, or 0.
std::size_t entityAt(std::string_view text, std::string& decoded) {
    const std::size_t semi = text.substr(0, 12).find(';');
    if (semi == std::string_view::npos || semi < 2) return 0;
    const std::string_view name = text.substr(1, semi - 1);
    static const std::pair<std::string_view, std::string_view> named[] = {
        {"amp", "&"},   {"lt", "<"},    {"gt", ">"},    {"quot", "\""},
        {"apos", "'"},  {"nbsp", " "},  {"ndash", "–"}, {"mdash", "—"},
        {"laquo", "«"}, {"raquo", "»"}, {"hellip", "…"}};
    for (const auto& [n, t] : named)
        if (name == n) {
            decoded = t;
            return semi + 1;
        }
    // HTML's names of the Latin-1 letters, U+00C0-U+00FF in order ("&eacute;").
    static const std::string_view latin1[] = {
        "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig", "Ccedil",
        "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc", "Iuml",
        "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",  "times",
        "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN", "szlig",
        "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig", "ccedil",
        "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc", "iuml",
        "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",  "divide",
        "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn", "yuml"};
    for (std::size_t i = 0; i < std::size(latin1); ++i)
        if (name == latin1[i]) {
            decoded.clear();
            base::appendUtf8(decoded, static_cast<char32_t>(0xC0 + i));
            return semi + 1;
        }
    if (name[0] != '#') return 0;
    const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty() || digits.size() > 6) return 0;
    char32_t cp = 0;
    for (const char d : digits) {
        int v;
        if (d >= '0' && d <= '9')
            v = d - '0';
        else if (hex && d >= 'a' && d <= 'f')
            v = d - 'a' + 10;
        else if (hex && d >= 'A' && d <= 'F')
            v = d - 'A' + 10;
        else
            return 0;
        cp = cp * (hex ? 16 : 10) + static_cast<char32_t>(v);
    }
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    decoded.clear();
    base::appendUtf8(decoded, cp == 0xA0 ? U' ' : cp);
    // A reference is never shorter than what it stands for ("&#1;" is 4 bytes, U+10FFFF 4).
    return semi + 1;
}

} // namespace

bool looksLikeHtml(std::string_view text) {
    for (std::size_t at = text.find_first_of("<&"); at != std::string_view::npos;
         at = text.find_first_of("<&", at + 1)) {
        const std::string_view rest = text.substr(at);
        if (rest[0] == '<') {
            const std::size_t close = rest.find('>');
            if (close != std::string_view::npos && isOneOf(tagName(rest), kFieldTags)) return true;
        } else {
            std::string decoded;
            if (entityAt(rest, decoded) > 0) return true;
        }
    }
    return false;
}

std::string htmlToText(std::string_view html) {
    std::string out;
    out.reserve(html.size());
    std::string decoded;
    bool blank = false; // a blank is due before the next text
    const auto put = [&](std::string_view text) {
        if (blank && !out.empty()) out += ' ';
        blank = false;
        out += text;
    };
    for (std::size_t i = 0; i < html.size();) {
        const char ch = html[i];
        if (ch == '<') {
            const std::size_t close = html.find('>', i);
            if (close != std::string_view::npos && close > i + 1 &&
                (std::isalpha(static_cast<unsigned char>(html[i + 1])) || html[i + 1] == '/' ||
                 html[i + 1] == '!')) {
                const std::string_view name = tagName(html.substr(i, close - i));
                if (isOneOf(name, kBreakingTags)) blank = true;
                // What a style or script holds is no text.
                if (isOneOf(name, {"style", "script"}) && html[i + 1] != '/') {
                    const std::size_t end = html.find('<', close);
                    i = end == std::string_view::npos ? html.size() : end;
                    continue;
                }
                i = close + 1;
                continue;
            }
        } else if (ch == '&') {
            if (const std::size_t length = entityAt(html.substr(i), decoded)) {
                if (decoded == " ")
                    blank = true;
                else
                    put(decoded);
                i += length;
                continue;
            }
        } else if (ch == '[' && startsWithNoCase(html.substr(i), "[sound:")) {
            const std::size_t close = html.find(']', i);
            if (close != std::string_view::npos) {
                i = close + 1;
                blank = true;
                continue;
            }
        } else if (static_cast<unsigned char>(ch) <= ' ') {
            blank = true;
            ++i;
            continue;
        }
        put(html.substr(i, 1));
        ++i;
    }
    return out;
}

} // namespace exchange
