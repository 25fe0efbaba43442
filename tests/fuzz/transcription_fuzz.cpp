// The IPA-to-Cyrillic rules on any bytes: only lower-case Cyrillic letters
// (CP1251), blanks and "?" come out, at most one "?" for each character that
// goes in, and a blank is a boundary no rule crosses, so the text maps piece
// by piece. Putting in the spelled r only ever adds r's: the British phonemes
// against themselves or against nothing give the same result. A whole English
// text through espeak-ng keeps every byte between its words where it stands,
// and each word becomes Cyrillic letters only.
#include "FuzzSupport.h"

#include "tools/Transcription.h"

#include <sanitizer/lsan_interface.h>

namespace {

std::size_t characters(std::string_view text) {
    std::size_t n = 0;
    while (!text.empty()) {
        const auto c = fuzz::utf8Char(text);
        text.remove_prefix(c ? c->second : 1);
        ++n;
    }
    return n;
}

std::vector<std::string> pieces(const std::string& text) {
    std::vector<std::string> out(1);
    for (const char ch : text) {
        if (ch == ' ')
            out.emplace_back();
        else
            out.back() += ch;
    }
    return out;
}

std::size_t count(std::string_view text, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos;
         at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// The bytes between the words of an English text (CP1251): a word is a run of
// Latin letters, with an apostrophe (' or the typographic one) allowed between
// two letters.
std::string betweenWords(std::string_view text) {
    auto letter = [&](std::size_t i) {
        return i < text.size() &&
               ((text[i] >= 'a' && text[i] <= 'z') || (text[i] >= 'A' && text[i] <= 'Z'));
    };
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool apostrophe = text[i] == '\'' || text[i] == '\x92';
        if (letter(i) || (apostrophe && i > 0 && letter(i - 1) && letter(i + 1))) continue;
        out += text[i];
    }
    return out;
}

// The text without the bytes a transcribed word may consist of.
std::string withoutCyrillic(std::string_view text) {
    std::string out;
    for (const char ch : text)
        if (static_cast<unsigned char>(ch) < 0xE0 && ch != '?') out += ch;
    return out;
}

tools::Transcriber& transcriber() {
    static tools::Speech speech;
    static tools::Transcriber t(speech);
    return t;
}

} // namespace

// espeak-ng starts once, before the inputs: what it keeps for the whole run is
// not a leak of any one input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    __lsan_disable();
    transcriber().transcribe("Hello, big,large world!");
    __lsan_enable();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> in = fuzz::parts(data, size, 3);
    const std::string& ipa = in[0];

    const std::string cyrillic = tools::ipaToCyrillic(ipa);
    for (const char ch : cyrillic) {
        const auto b = static_cast<unsigned char>(ch);
        FUZZ_CHECK(b >= 0xE0 || ch == ' ' || ch == '?');
    }
    FUZZ_CHECK(static_cast<std::size_t>(std::count(cyrillic.begin(), cyrillic.end(), '?')) <=
               characters(ipa));
    const std::vector<std::string> split = pieces(ipa);
    std::string joined;
    for (std::size_t i = 0; i < split.size(); ++i)
        joined += (i ? " " : "") + tools::ipaToCyrillic(split[i]);
    FUZZ_CHECK_EQ(cyrillic, joined);

    const std::string alone = tools::withSpelledR(ipa, "");
    FUZZ_CHECK_EQ(tools::withSpelledR(ipa, ipa), alone);
    const std::string withR = tools::withSpelledR(ipa, in[1]);
    FUZZ_CHECK(count(withR, "ɹ") >= count(alone, "ɹ"));

    // Long texts only slow the run down: espeak-ng takes each word in turn.
    const std::string english = in[2].substr(0, 200);
    FUZZ_CHECK(transcriber().ready());
    // Each text changes the voice twice: what a change allocates is freed
    // within the same input, so the leak check sees every transcription.
    const std::string transcribed = transcriber().transcribe(english);
    FUZZ_CHECK_EQ(withoutCyrillic(transcribed), withoutCyrillic(betweenWords(english)));
    return 0;
}
