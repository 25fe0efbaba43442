#include "lesson/AnswerLog.h"

#include "base/AppendFile.h"
#include "base/Cp1251.h"
#include "lesson/Calendar.h"

#include <array>

namespace lesson {

namespace {

constexpr std::string_view kHeader = "time\tfile\tenglish\tbulgarian\tdirection\tresult\tpass";
constexpr std::string_view kEnglishQuestions = "en-bg";
constexpr std::string_view kBulgarianQuestions = "bg-en";
constexpr std::string_view kRight = "right";
constexpr std::string_view kWrong = "wrong";
constexpr std::size_t kFields = 7;

void appendEscaped(std::string& out, std::string_view text) {
    for (const char ch : text) {
        switch (ch) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += ch;
        }
    }
}

// The field without its escapes; false for a backslash before anything else.
bool unescape(std::string_view field, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            out += field[i];
            continue;
        }
        if (++i == field.size()) return false;
        switch (field[i]) {
        case '\\':
            out += '\\';
            break;
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            return false;
        }
    }
    return true;
}

bool isAscii(std::string_view text) {
    for (const char ch : text)
        if (static_cast<unsigned char>(ch) >= 0x80) return false;
    return true;
}

// A record text of the log as the CP1251 bytes it was written from, in
// `unescaped` and `bytes` as needed; false when it is not UTF-8 that CP1251
// holds.
bool recordText(std::string_view field, std::string& unescaped, std::string& bytes,
                std::string_view& out) {
    std::string_view text = field;
    if (field.find('\\') != std::string_view::npos) {
        if (!unescape(field, unescaped)) return false;
        text = unescaped;
    }
    if (isAscii(text)) {
        out = text;
        return true;
    }
    if (!base::utf8ToCp1251Exact(text, bytes)) return false;
    out = bytes;
    return true;
}

bool passNumber(std::string_view text, int& pass) {
    if (text.empty() || text.size() > 6 || text[0] == '0') return false;
    int value = 0;
    for (const char ch : text) {
        if (ch < '0' || ch > '9') return false;
        value = value * 10 + (ch - '0');
    }
    pass = value;
    return true;
}

} // namespace

std::string_view answersLogHeader() {
    return kHeader;
}

std::string answerLine(std::time_t when, std::string_view fileName, const JudgedAnswer& answer) {
    const auto slash = fileName.rfind('/');
    if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
    std::string line = isoLocalTime(when);
    line += '\t';
    appendEscaped(line, fileName);
    line += '\t';
    appendEscaped(line, base::cp1251ToUtf8(answer.english));
    line += '\t';
    appendEscaped(line, base::cp1251ToUtf8(answer.bulgarian));
    line += '\t';
    line += answer.direction == Direction::Bulgarian ? kBulgarianQuestions : kEnglishQuestions;
    line += '\t';
    line += answer.right ? kRight : kWrong;
    line += '\t';
    line += std::to_string(answer.pass);
    line += '\n';
    return line;
}

void appendAnswer(const std::string& path, std::time_t when, std::string_view fileName,
                  const JudgedAnswer& answer) {
    // A TAB and a line end after a torn line give it one field too many, or
    // an empty pass, so it never reads as an answer; a whole last line that
    // only lost its line end gets it back.
    AnswerReader reader;
    LoggedAnswer read;
    base::appendLine(path, kHeader, "\t\n", answerLine(when, fileName, answer),
                     [&](std::string_view last) {
                         if (!last.empty() && last.back() == '\r') last.remove_suffix(1);
                         return last == answersLogHeader() || reader.parse(last, read);
                     });
}

bool AnswerReader::parse(std::string_view line, LoggedAnswer& out) {
    std::array<std::string_view, kFields> field;
    std::size_t n = 0;
    std::size_t at = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', at);
        if (n == kFields) return false;
        field[n++] = line.substr(at, tab == std::string_view::npos ? tab : tab - at);
        if (tab == std::string_view::npos) break;
        at = tab + 1;
    }
    if (n != kFields) return false;
    // The trainer writes every CR of a text as "\r".
    if (line.find('\r') != std::string_view::npos) return false;

    const auto day = dayOfIsoTime(field[0]);
    if (!day) return false;
    if (field[4] == kEnglishQuestions)
        out.direction = Direction::English;
    else if (field[4] == kBulgarianQuestions)
        out.direction = Direction::Bulgarian;
    else
        return false;
    if (field[5] == kRight)
        out.right = true;
    else if (field[5] == kWrong)
        out.right = false;
    else
        return false;
    if (!passNumber(field[6], out.pass)) return false;

    if (field[1].find('\\') != std::string_view::npos) {
        if (!unescape(field[1], file_)) return false;
        out.file = file_;
    } else {
        out.file = field[1];
    }
    if (!recordText(field[2], englishEscaped_, english_, out.english)) return false;
    if (!recordText(field[3], bulgarianEscaped_, bulgarian_, out.bulgarian)) return false;
    out.time = field[0];
    out.day = *day;
    return true;
}

} // namespace lesson
