#include "exchange/XmlShape.h"

#include "base/Messages.h"
#include "base/Text.h"
#include "exchange/Error.h"

#include <string>

namespace exchange {

namespace {

class Scanner {
public:
    Scanner(std::string_view text, ImportSteps* steps) : text_(text), steps_(steps) {}

    void run() {
        if (steps_) steps_->at(0);
        while (i_ < text_.size()) {
            const std::size_t lt = text_.find('<', i_);
            countLines(lt == std::string_view::npos ? text_.size() : lt);
            if (lt == std::string_view::npos) return;
            markup();
            if (steps_) steps_->at(i_);
        }
    }

private:
    bool at(std::string_view s) const { return text_.substr(i_, s.size()) == s; }

    // Moves to `end`, counting the line ends on the way (CR LF, a lone CR
    // and LF each end a line, as the XML reader counts them).
    void countLines(std::size_t end) {
        for (; i_ < end; ++i_) {
            const char ch = text_[i_];
            if (ch == '\n' || (ch == '\r' && (i_ + 1 >= text_.size() || text_[i_ + 1] != '\n')))
                ++line_;
        }
    }

    // Moves past the next `close`, or to the end of the text.
    void skipPast(std::string_view close) {
        const std::size_t end = text_.find(close, i_);
        countLines(end == std::string_view::npos ? text_.size() : end + close.size());
    }

    // A quoted value at i_: moves past its closing quote.
    void skipQuoted() {
        const char quote = text_[i_];
        countLines(i_ + 1);
        const std::size_t end = text_.find(quote, i_);
        countLines(end == std::string_view::npos ? text_.size() : end + 1);
    }

    void markup() {
        if (at("<!--")) return skipPast("-->");
        if (at("<![CDATA[")) return skipPast("]]>");
        if (at("<?")) return skipPast("?>");
        if (at("<!DOCTYPE")) return doctype();
        if (at("</")) {
            if (depth_ > 0) --depth_;
            return skipPast(">");
        }
        if (at("<!")) return skipPast(">");
        startTag();
    }

    // The DOCTYPE: quoted identifiers, and an internal subset whose
    // declarations may hold quotes, comments and processing instructions.
    void doctype() {
        countLines(i_ + 9);
        bool subset = false;
        while (i_ < text_.size()) {
            const char ch = text_[i_];
            if (ch == '"' || ch == '\'') {
                skipQuoted();
            } else if (subset && at("<!--")) {
                skipPast("-->");
            } else if (subset && at("<?")) {
                skipPast("?>");
            } else if (ch == '[') {
                subset = true;
                countLines(i_ + 1);
            } else if (ch == ']') {
                subset = false;
                countLines(i_ + 1);
            } else if (ch == '>' && !subset) {
                countLines(i_ + 1);
                return;
            } else {
                countLines(i_ + 1);
            }
        }
    }

    // A start tag: each attribute has one '=' outside its quoted value.
    void startTag() {
        const int line = line_;
        countLines(i_ + 1);
        int attributes = 0;
        while (i_ < text_.size()) {
            const char ch = text_[i_];
            if (ch == '"' || ch == '\'') {
                skipQuoted();
                continue;
            }
            if (ch == '=' && ++attributes > kMaxXmlAttributes)
                throw Error(
                    base::fillIn(msg::kXmlTooManyAttributes,
                                 {std::to_string(line), std::to_string(kMaxXmlAttributes)}));
            if (ch == '<') return; // malformed: the reader reports it
            countLines(i_ + 1);
            if (ch == '>') {
                if (text_[i_ - 2] != '/' && ++depth_ > kMaxXmlDepth)
                    throw Error(base::fillIn(msg::kXmlTooDeep,
                                             {std::to_string(line), std::to_string(kMaxXmlDepth)}));
                return;
            }
        }
    }

    std::string_view text_;
    std::size_t i_ = 0;
    int line_ = 1;
    int depth_ = 0;
    ImportSteps* steps_;
};

} // namespace

void checkXmlShape(std::string_view text, ImportSteps* steps) {
    Scanner(text, steps).run();
}

} // namespace exchange
