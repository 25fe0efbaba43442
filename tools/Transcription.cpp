#include "tools/Transcription.h"

#include "base/Cp1251.h"
#include "base/QuestionBase.h"
#include "base/Text.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace tools {

namespace {

// One rule: the IPA symbols, the Cyrillic letters written for them, and, when
// not empty, the symbols one of which must come next.
struct Rule {
    std::string_view ipa;
    std::string_view cyrillic;
    std::array<std::string_view, 3> next{};
};

// The rules, longest match first at each place. Bulgarian learner books follow
// British pronunciation with the spelling's r: long vowels other than [i:]
// are written single (car кар, school скул), [æ] is е (cat кет), [ʌ] is а
// (sun сан), the neutral vowel is ъ (table тейбъл) and [θ ð] are т д.
constexpr Rule kRules[] = {
    {" ", " "},
    {"ː", ""}, // a length mark that no vowel rule took
    // The vowels of "nurse" and an r-coloured neutral vowel carry their r
    {"ɜːɹ", "ър"},
    {"ɜɹ", "ър"},
    {"ɜː", "ър"},
    {"ɜ", "ър"},
    {"ɝ", "ър"},
    {"ɚ", "ър"},
    // Diphthongs
    {"eɪ", "ей"},
    {"aɪ", "ай"},
    {"ɔɪ", "ой"},
    {"aʊ", "ау"},
    {"əʊ", "оу"},
    {"oʊ", "оу"},
    {"eə", "еъ"},
    {"ɛə", "еъ"},
    {"ɪə", "иъ"},
    {"iə", "иъ"},
    {"ʊə", "уъ"},
    // [j] before [u] and [a] sounds is one letter: you ю, new ню, young янг
    {"juː", "ю"},
    {"ju", "ю"},
    {"jʊə", "юъ"},
    {"jʊ", "ю"},
    {"jə", "иъ"},
    {"jɑː", "я"},
    {"jʌ", "я"},
    {"jɐ", "я"},
    // Vowels
    {"iː", "ий"},
    {"i", "и"},
    {"ɪ", "и"},
    {"ᵻ", "и"},
    {"ɨ", "и"},
    {"e", "е"},
    {"ɛ", "е"},
    {"æ", "е"},
    {"a", "е"},
    {"aː", "а"},
    {"ɑ", "а"},
    {"ʌ", "а"},
    {"ɐ", "ъ"},
    {"ə", "ъ"},
    {"ɒ", "о"},
    {"ɔ", "о"},
    {"o", "о"},
    {"ʊ", "у"},
    {"u", "у"},
    {"ʉ", "у"},
    // Consonants: [ŋ] is нг except before [k] and [g] (think тинк, English инглиш)
    {"ŋ", "н", {"k", "ɡ", "g"}},
    {"ŋ", "нг"},
    {"tʃ", "ч"},
    {"dʒ", "дж"},
    {"p", "п"},
    {"b", "б"},
    {"t", "т"},
    {"ɾ", "т"},
    {"d", "д"},
    {"k", "к"},
    {"ɡ", "г"},
    {"g", "г"},
    {"f", "ф"},
    {"v", "в"},
    {"θ", "т"},
    {"ð", "д"},
    {"s", "с"},
    {"z", "з"},
    {"ʃ", "ш"},
    {"ʒ", "ж"},
    {"h", "х"},
    {"x", "х"},
    {"ç", "х"},
    {"m", "м"},
    {"n", "н"},
    {"l", "л"},
    {"ɫ", "л"},
    {"ɹ", "р"},
    {"r", "р"},
    {"w", "у"},
    {"ʍ", "у"},
    {"j", "й"},
    {"ʔ", ""},
};

// The rules converted once: Cyrillic in CP1251, longest IPA first.
struct CompiledRule {
    std::string_view ipa;
    std::string cyrillic;
    std::array<std::string_view, 3> next;
};

const std::vector<CompiledRule>& compiledRules() {
    static const std::vector<CompiledRule> rules = [] {
        std::vector<CompiledRule> out;
        for (const Rule& r : kRules)
            out.push_back({r.ipa, base::utf8ToCp1251(r.cyrillic), r.next});
        std::stable_sort(out.begin(), out.end(),
                         [](const auto& a, const auto& b) { return a.ipa.size() > b.ipa.size(); });
        return out;
    }();
    return rules;
}

constexpr std::string_view kPrimaryStress = "ˈ";
constexpr std::string_view kSecondaryStress = "ˌ";

// The IPA without stress marks and phoneme separators, so that rules match
// across phonemes ([j] and [u:] of "you").
std::string withoutMarks(std::string_view ipa) {
    std::string out;
    for (std::size_t i = 0; i < ipa.size();) {
        const std::string_view rest = ipa.substr(i);
        if (rest.starts_with(kPrimaryStress) || rest.starts_with(kSecondaryStress)) {
            i += kPrimaryStress.size();
        } else {
            if (rest.front() != kPhonemeSeparator) out += rest.front();
            ++i;
        }
    }
    return out;
}

bool nextAllowed(const CompiledRule& rule, std::string_view after) {
    if (rule.next[0].empty()) return true;
    return std::any_of(rule.next.begin(), rule.next.end(),
                       [&](std::string_view n) { return !n.empty() && after.starts_with(n); });
}

// The length of the character at the start of `text`: a lead byte and the
// continuation bytes it announces, as many of them as are there; a byte that
// no character holds counts alone, so that a cut-off character never takes the
// blank after it.
std::size_t characterLength(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text.front());
    const std::size_t announced = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    std::size_t n = 1;
    while (n < announced && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        ++n;
    return n;
}

// The phonemes of a word: the tokens between separators, stress marks removed.
std::vector<std::string> tokens(std::string_view word) {
    std::vector<std::string> out;
    std::string current;
    auto flush = [&] {
        if (!current.empty()) out.push_back(current);
        current.clear();
    };
    for (std::size_t i = 0; i < word.size();) {
        const std::string_view rest = word.substr(i);
        if (rest.front() == kPhonemeSeparator || rest.front() == ' ') {
            flush();
            ++i;
        } else if (rest.starts_with(kPrimaryStress) || rest.starts_with(kSecondaryStress)) {
            i += kPrimaryStress.size();
        } else {
            current += rest.front();
            ++i;
        }
    }
    flush();
    return out;
}

bool isVowel(std::string_view token) {
    static constexpr std::string_view vowels[] = {"a", "e", "i", "o", "u", "æ", "ɑ",
                                                  "ɒ", "ɔ", "ə", "ɐ", "ɛ", "ɜ", "ɚ",
                                                  "ɝ", "ɪ", "ʊ", "ʌ", "ᵻ", "ɨ", "ʉ"};
    return std::any_of(std::begin(vowels), std::end(vowels),
                       [&](std::string_view v) { return token.find(v) != std::string_view::npos; });
}

bool hasR(std::string_view token) {
    return token.find("ɹ") != std::string_view::npos || token.find("ɚ") != std::string_view::npos ||
           token.find("ɝ") != std::string_view::npos;
}

// A run of vowel phonemes in a word: the index of its last phoneme and whether
// it is r-coloured.
struct VowelGroup {
    std::size_t last;
    bool r;
};

std::vector<VowelGroup> vowelGroups(const std::vector<std::string>& ph) {
    std::vector<VowelGroup> groups;
    for (std::size_t i = 0; i < ph.size(); ++i) {
        if (!isVowel(ph[i])) continue;
        bool r = false;
        std::size_t j = i;
        for (; j < ph.size() && isVowel(ph[j]); ++j)
            r = r || hasR(ph[j]);
        const std::size_t last = j - 1;
        // An [r] of its own that no vowel follows colours the vowel before it.
        if (j < ph.size() && ph[j] == "ɹ" && (j + 1 == ph.size() || !isVowel(ph[j + 1]))) r = true;
        groups.push_back({last, r});
        i = last;
    }
    return groups;
}

bool isWordLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isApostrophe(unsigned char c) {
    return c == '\'' || c == 0x92; // the ASCII and the typographic apostrophe
}

// A text cut into English words and the bytes between them.
struct Piece {
    std::string text;
    bool word;
};

std::vector<Piece> pieces(std::string_view text) {
    std::vector<Piece> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = i;
        const bool word = isWordLetter(static_cast<unsigned char>(text[i]));
        if (word) {
            while (i < text.size()) {
                const auto c = static_cast<unsigned char>(text[i]);
                if (isWordLetter(c)) {
                    ++i;
                } else if (isApostrophe(c) && i + 1 < text.size() &&
                           isWordLetter(static_cast<unsigned char>(text[i + 1]))) {
                    ++i;
                } else {
                    break;
                }
            }
        } else {
            while (i < text.size() && !isWordLetter(static_cast<unsigned char>(text[i])))
                ++i;
        }
        out.push_back({std::string(text.substr(start, i - start)), word});
    }
    return out;
}

// The word as espeak-ng reads it: lower case (capitals would be spelled out
// letter by letter), ASCII apostrophes.
std::string speakable(std::string_view word) {
    std::string out;
    for (const char ch : word) {
        const auto c = static_cast<unsigned char>(ch);
        out += isApostrophe(c) ? '\'' : static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    }
    return out;
}

// A text too long to be a word or a sentence gets no suggestion.
bool tooLong(std::string_view english) {
    return english.size() > kLongestSpokenText;
}

// A word's phonemes as one word: a few words (abbreviations, numbers) come out
// of espeak-ng as several.
std::string joined(std::string phonemes) {
    std::replace(phonemes.begin(), phonemes.end(), ' ', kPhonemeSeparator);
    return phonemes;
}

} // namespace

std::string ipaToCyrillic(std::string_view marked) {
    const auto& rules = compiledRules();
    const std::string clean = withoutMarks(marked);
    const std::string_view ipa = clean;
    std::string out;
    std::size_t i = 0;
    while (i < ipa.size()) {
        const std::string_view rest = ipa.substr(i);
        const auto rule = std::find_if(rules.begin(), rules.end(), [&](const CompiledRule& r) {
            return rest.starts_with(r.ipa) && nextAllowed(r, rest.substr(r.ipa.size()));
        });
        if (rule != rules.end()) {
            out += rule->cyrillic;
            i += rule->ipa.size();
        } else {
            out += '?';
            i += characterLength(rest);
        }
    }
    return out;
}

std::string withSpelledR(std::string_view british, std::string_view american) {
    const std::vector<std::string> gb = tokens(british);
    const std::vector<VowelGroup> gbGroups = vowelGroups(gb);
    const std::vector<VowelGroup> usGroups = vowelGroups(tokens(american));
    std::vector<bool> rAfter(gb.size(), false);
    if (gbGroups.size() == usGroups.size()) {
        for (std::size_t g = 0; g < gbGroups.size(); ++g)
            if (usGroups[g].r && !gbGroups[g].r) rAfter[gbGroups[g].last] = true;
    }
    std::string out;
    for (std::size_t i = 0; i < gb.size(); ++i) {
        if (i > 0) out += kPhonemeSeparator;
        out += gb[i];
        if (rAfter[i]) out += std::string(1, kPhonemeSeparator) + "ɹ";
    }
    return out;
}

bool needsTranscription(const base::Grid& table, int row) {
    return row >= 1 && !base::isWordListMarker(table, row) &&
           base::trim(table.field(base::kTranscriptionCol, row)).empty() &&
           !base::trim(table.field(base::kEnglishCol, row)).empty();
}

std::vector<int> rowsWithoutTranscription(const base::Grid& table) {
    std::vector<int> rows;
    for (int row = 1; row < table.rowCount(); ++row)
        if (needsTranscription(table, row)) rows.push_back(row);
    return rows;
}

int fillTranscriptions(const base::Grid& table, const std::vector<int>& rows,
                       Transcriber& transcriber,
                       const std::function<void(int row, const std::string& text)>& write,
                       const std::function<bool(int done)>& step) {
    int written = 0;
    // Batches keep a progress dialog answering; each costs one pass of each voice.
    for (std::size_t at = 0; at < rows.size(); at += kFillBatch) {
        const std::size_t end = std::min(rows.size(), at + kFillBatch);
        std::vector<std::string> english;
        for (std::size_t i = at; i < end; ++i) {
            const std::string_view text = table.field(base::kEnglishCol, rows[i]);
            // A text too long for a suggestion is not even copied.
            english.emplace_back(tooLong(text) ? std::string_view() : text);
        }
        const std::vector<std::string> suggestions = transcriber.transcribeAll(english);
        for (std::size_t i = at; i < end; ++i) {
            if (suggestions[i - at].empty()) continue;
            write(rows[i], suggestions[i - at]);
            ++written;
        }
        if (!step(static_cast<int>(end))) break;
    }
    return written;
}

std::string Transcriber::transcribe(std::string_view english) {
    if (tooLong(english)) return {};
    return transcribeAll({std::string(english)}).front();
}

std::vector<std::string> Transcriber::transcribeAll(const std::vector<std::string>& english) {
    std::vector<std::string> out(english.size());
    if (!ready()) return out;
    std::vector<std::vector<Piece>> cut;
    cut.reserve(english.size());
    std::unordered_map<std::string, std::string> british;
    for (const std::string& text : english) {
        cut.push_back(tooLong(text) ? std::vector<Piece>() : pieces(text));
        for (const Piece& p : cut.back())
            if (p.word) british.try_emplace(speakable(p.text));
    }
    // One pass for each voice: switching voices costs more than a word.
    for (auto& [word, phonemes] : british)
        phonemes = joined(speech_.phonemes(word, Accent::British));
    std::unordered_map<std::string, std::string> cyrillic;
    for (const auto& [word, phonemes] : british)
        cyrillic[word] =
            ipaToCyrillic(withSpelledR(phonemes, joined(speech_.phonemes(word, Accent::American))));
    for (std::size_t i = 0; i < english.size(); ++i)
        for (const Piece& p : cut[i])
            out[i] += p.word ? cyrillic[speakable(p.text)] : p.text;
    return out;
}

} // namespace tools
