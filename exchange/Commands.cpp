#include "exchange/Commands.h"

#include "base/Cp1251.h"
#include "base/Errors.h"
#include "base/Files.h"
#include "base/Messages.h"
#include "base/QuestionBase.h"
#include "base/Text.h"
#include "exchange/Error.h"
#include "exchange/Export.h"

#include <optional>
#include <ostream>

namespace exchange {

namespace {

struct Misuse {};

std::optional<std::string> valueOf(const std::string& arg, std::string_view option) {
    if (arg.size() > option.size() && arg.compare(0, option.size(), option) == 0 &&
        arg[option.size()] == '=')
        return arg.substr(option.size() + 1);
    return std::nullopt;
}

// One character that is no quote and no line end, or "tab".
char separatorOf(const std::string& value) {
    if (value == "tab" || value == "TAB" || value == "\t") return '\t';
    if (value.size() == 1 && value[0] != '"' && value[0] != '\r' && value[0] != '\n' &&
        static_cast<unsigned char>(value[0]) >= ' ' && static_cast<unsigned char>(value[0]) < 0x80)
        return value[0];
    throw Misuse{};
}

TextEncoding encodingOf(const std::string& value) {
    const std::string name = base::lowerAscii(value);
    if (name == "utf-8" || name == "utf8") return TextEncoding::Utf8;
    if (name == "windows-1251" || name == "cp1251") return TextEncoding::Windows1251;
    if (name == "utf-16le") return TextEncoding::Utf16Le;
    if (name == "utf-16be") return TextEncoding::Utf16Be;
    throw Misuse{};
}

// "2,1,3": source columns counted from 1 for the targets in order; 0 or
// nothing for none.
ColumnMapping columnsOf(const std::string& value) {
    ColumnMapping columns = kNoColumns;
    std::size_t target = 0, start = 0;
    for (;;) {
        const std::size_t comma = value.find(',', start);
        const std::string part = value.substr(start, comma - start);
        if (target >= columns.size()) throw Misuse{};
        if (!part.empty()) {
            if (part.size() > 6 || part.find_first_not_of("0123456789") != std::string::npos)
                throw Misuse{};
            columns[target] = std::stoi(part) - 1;
        }
        ++target;
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return columns;
}

// A failure's message as the learner reads it on the terminal (UTF-8).
template <typename F> int reported(std::ostream& err, std::string_view failed, F&& step) {
    try {
        return step();
    } catch (const Error& e) {
        err << base::fillIn(failed, {e.what()}) << '\n';
    } catch (const base::PlatformError& e) {
        err << base::fillIn(failed, {base::cp1251ToUtf8(base::errorBoxText(e.what()))}) << '\n';
    } catch (const std::bad_alloc&) {
        err << base::fillIn(failed, {msg::kOutOfMemory}) << '\n';
    }
    return kCommandFailed;
}

std::string_view kindMessage(KindHint hint) {
    switch (hint) {
    case KindHint::ShortCards:
        return msg::kImportAsWordList;
    case KindHint::Marker:
        return msg::kImportAsMarkedWordList;
    case KindHint::SaidWords:
        return msg::kImportAsSaidWordList;
    case KindHint::SaidSentences:
        return msg::kImportAsSaidSentences;
    case KindHint::Sentences:
        break;
    }
    return msg::kImportAsSentences;
}

int misused(std::ostream& err, std::string_view option) {
    err << base::fillIn(msg::kBadArguments, {option}) << '\n';
    return kCommandMisused;
}

} // namespace

int importCommand(const std::vector<std::string>& args, std::ostream& err,
                  const KvtmlXmlReader& xml) {
    std::vector<std::string> files;
    std::optional<char> separator;
    std::optional<bool> header;
    std::optional<ColumnMapping> columns;
    std::optional<bool> wordList, html;
    std::optional<char> cardSeparator;
    std::optional<TextEncoding> encoding;
    try {
        for (const auto& arg : args) {
            if (const auto v = valueOf(arg, "--separator"))
                separator = separatorOf(*v);
            else if (const auto c = valueOf(arg, "--columns"))
                columns = columnsOf(*c);
            else if (arg == "--header" || arg == "--no-header")
                header = arg == "--header";
            else if (arg == "--words" || arg == "--sentences")
                wordList = arg == "--words";
            else if (arg == "--html" || arg == "--no-html")
                html = arg == "--html";
            else if (const auto card = valueOf(arg, "--card-separator"))
                cardSeparator = separatorOf(*card);
            else if (const auto e = valueOf(arg, "--encoding"))
                encoding = encodingOf(*e);
            else if (arg.rfind("--", 0) == 0)
                throw Misuse{};
            else
                files.push_back(arg);
        }
    } catch (const Misuse&) {
        return misused(err, "--import");
    }
    if (files.size() != 2) return misused(err, "--import");
    const std::string& in = files[0];
    const std::string& out = files[1];
    return reported(err, msg::kImportFailed, [&] {
        // The separators given are read with at once, never after the guess.
        const ImportSource source =
            readImportSource(in, xml, nullptr, separator, encoding, cardSeparator);
        if (!source.csv.error.empty()) throw Error(source.csv.error);
        CsvChoice choice = source.csv.choice;
        const CsvRows* rows = &source.csv.rows;
        if (header && source.kind == ImportKind::Csv && *header != choice.header) {
            choice.header = *header;
            choice.columns = defaultColumns(*rows, choice.header);
        }
        if (columns) choice.columns = *columns;
        if (html) choice.html = *html && source.kind == ImportKind::Csv;
        std::optional<KindHint> hint;
        if (wordList)
            choice.wordList = *wordList;
        else
            choice.wordList = isWordListHint(*(hint = suggestedKind(source, *rows, choice)));
        const ImportedBase base = importBase(source, choice, xml);
        if (const std::string warning = swallowedWarning(*rows); !warning.empty())
            err << warning << '\n';
        if (const std::string left =
                columnsLeftOutReport(*rows, choice, source.columnNames, source.csv.otherColumns);
            !left.empty())
            err << left << '\n';
        if (const std::string report = importReport(base); !report.empty()) err << report << '\n';
        if (base::fileExists(out)) throw Error(base::fillIn(msg::kFileExists, {out}));
        base::writeWholeFile(out, base.bytes);
        // What the learner did not choose is said, with the option that changes it.
        if (!encoding && source.encoding == TextEncoding::Windows1251)
            err << base::fillIn(msg::kReadAsEncoding, {encodingName(source.encoding)}) << '\n';
        if (hint) err << kindMessage(*hint) << '\n';
        err << base::fillIn(msg::kImported, {std::to_string(base.records), out}) << '\n';
        return kCommandDone;
    });
}

int exportCommand(const std::vector<std::string>& args, std::ostream& err) {
    if (args.size() != 2 || args[0].rfind("--", 0) == 0 || args[1].rfind("--", 0) == 0)
        return misused(err, "--export");
    const std::string& in = args[0];
    const std::string& out = args[1];
    return reported(err, msg::kExportFailed, [&] {
        if (!exportKindOf(out)) throw Error(base::fillIn(msg::kUnknownExportKind, {out}));
        if (base::fileExists(out)) throw Error(base::fillIn(msg::kFileExists, {out}));
        base::Grid table;
        table.load(base::readChosenFile(in));
        const ExportResult result = exportTable(table, out, titleOf(in));
        if (result.replaced > 0)
            err << base::fillIn(msg::kReplacedForXml, {std::to_string(result.replaced)}) << '\n';
        err << base::fillIn(msg::kExported, {std::to_string(result.records), out}) << '\n';
        return kCommandDone;
    });
}

} // namespace exchange
