#include "exchange/Kvtml.h"

#include "base/Cp1251.h"
#include "base/Integer.h"
#include "base/Messages.h"
#include "base/QuestionBase.h"
#include "base/Record.h"
#include "base/Search.h"
#include "base/Text.h"
#include "tools/WordList.h"

namespace exchange {

namespace {

bool localeIs(std::string_view locale, std::string_view language) {
    const std::string lower = base::lowerAscii(base::trim(locale));
    return lower == language || (lower.size() > 2 && lower.substr(0, 2) == language &&
                                 (lower[2] == '_' || lower[2] == '-'));
}

bool nameIs(std::string_view nameUtf8, std::initializer_list<const char*> names) {
    const std::string folded = base::foldCase(base::trim(base::utf8ToCp1251(nameUtf8)));
    for (const char* name : names)
        if (folded == base::foldCase(base::utf8ToCp1251(name))) return true;
    return false;
}

int findByLocale(const std::vector<KvtmlIdentifier>& ids, std::string_view language) {
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (localeIs(ids[i].locale, language)) return static_cast<int>(i);
    return -1;
}

int findByName(const std::vector<KvtmlIdentifier>& ids, std::initializer_list<const char*> names) {
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (nameIs(ids[i].name, names)) return static_cast<int>(i);
    return -1;
}

// Whether no two identifiers share a locale: only then does a locale tell
// one column from another.
bool localesDiffer(const std::vector<KvtmlIdentifier>& ids) {
    for (std::size_t i = 0; i < ids.size(); ++i)
        for (std::size_t k = i + 1; k < ids.size(); ++k)
            if (base::lowerAscii(base::trim(ids[i].locale)) ==
                base::lowerAscii(base::trim(ids[k].locale)))
                return false;
    return true;
}

int findMarked(const std::vector<KvtmlIdentifier>& ids, std::string_view language,
               std::initializer_list<const char*> names) {
    const int byLocale = findByLocale(ids, language);
    const int byName = findByName(ids, names);
    if (localesDiffer(ids)) return byLocale >= 0 ? byLocale : byName;
    return byName >= 0 ? byName : byLocale;
}

int firstOther(const std::vector<KvtmlIdentifier>& ids, int taken) {
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (static_cast<int>(i) != taken) return static_cast<int>(i);
    return -1;
}

const KvtmlTranslation* translationOf(const KvtmlEntry& entry, const std::string& id) {
    for (const auto& t : entry.translations)
        if (t.id == id) return &t;
    return nullptr;
}

} // namespace

std::vector<std::string> kvtmlColumnNames(const std::vector<KvtmlIdentifier>& ids) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        std::string name = base::trim(ids[i].name);
        if (name.empty()) name = base::trim(ids[i].locale);
        if (name.empty()) name = std::to_string(i + 1);
        names.push_back(name);
        names.push_back(base::fillIn(msg::kKvtmlPronunciationColumn, {name}));
        names.push_back(base::fillIn(msg::kKvtmlErrorsColumn, {name}));
    }
    return names;
}

std::vector<std::string_view> kvtmlCells(const KvtmlEntry& entry,
                                         const std::vector<KvtmlIdentifier>& ids) {
    std::vector<std::string_view> cells(ids.size() * kKvtmlParts);
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (const auto* t = translationOf(entry, ids[i].id)) {
            cells[static_cast<std::size_t>(kvtmlColumn(i, KvtmlText))] = t->text;
            cells[static_cast<std::size_t>(kvtmlColumn(i, KvtmlPronunciation))] = t->pronunciation;
            cells[static_cast<std::size_t>(kvtmlColumn(i, KvtmlErrors))] = t->errors;
        }
    return cells;
}

CsvChoice kvtmlChoice(const KvtmlDocument& head) {
    const auto& ids = head.identifiers;
    const std::initializer_list<const char*> englishNames = {"English", "Английски", "Англ"};
    const std::initializer_list<const char*> bulgarianNames = {"Bulgarian", "Български", "Бълг"};
    int english = findMarked(ids, "en", englishNames);
    int bulgarian = findMarked(ids, "bg", bulgarianNames);
    if (english == bulgarian) bulgarian = -1;
    if (english < 0) english = firstOther(ids, bulgarian);
    if (bulgarian < 0) bulgarian = firstOther(ids, english);
    // Neither the locales nor the names tell the columns apart (KWordQuiz's
    // "Column 1" and "Column 2", both "en"): the letters do.
    if (english >= 0 && bulgarian >= 0 && !localesDiffer(ids) &&
        findByName(ids, englishNames) < 0 && findByName(ids, bulgarianNames) < 0 &&
        writtenInCyrillic(head.rows, static_cast<std::size_t>(kvtmlColumn(
                                         static_cast<std::size_t>(english), KvtmlText))) &&
        !writtenInCyrillic(head.rows, static_cast<std::size_t>(kvtmlColumn(
                                          static_cast<std::size_t>(bulgarian), KvtmlText))))
        std::swap(english, bulgarian);
    CsvChoice choice;
    choice.separator = '\t';
    if (english >= 0) {
        choice.columns[English] = kvtmlColumn(static_cast<std::size_t>(english), KvtmlText);
        choice.columns[Transcription] =
            kvtmlColumn(static_cast<std::size_t>(english), KvtmlPronunciation);
    }
    if (bulgarian >= 0) {
        choice.columns[Bulgarian] = kvtmlColumn(static_cast<std::size_t>(bulgarian), KvtmlText);
        choice.columns[EnglishCounter] =
            kvtmlColumn(static_cast<std::size_t>(bulgarian), KvtmlErrors);
    }
    if (english >= 0 && bulgarian >= 0)
        choice.columns[BulgarianCounter] =
            kvtmlColumn(static_cast<std::size_t>(english), KvtmlErrors);
    choice.wordList = base::trim(head.category) == kWordListCategory;
    return choice;
}

std::vector<SourceRecord> kvtmlRecords(const KvtmlDocument& document) {
    const CsvChoice choice = kvtmlChoice(document);
    std::vector<SourceRecord> records;
    records.reserve(document.entries.size() + 1);
    for (const auto& entry : document.entries) {
        const auto fields = mappedFields(kvtmlCells(entry, document.identifiers), choice.columns);
        SourceRecord record;
        record.line = entry.line;
        for (std::size_t t = 0; t < fields.size(); ++t)
            record.fields[t] = fields[t];
        records.push_back(std::move(record));
    }
    if (choice.wordList &&
        (records.empty() || !base::isWordList(base::utf8ToCp1251(records[0].fields[English]))))
        records.insert(records.begin(), wordListMarker());
    return records;
}

KvtmlBaseBuilder::KvtmlBaseBuilder(const KvtmlDocument& head, const CsvChoice& choice,
                                   std::size_t reserve)
    : ids_(head.identifiers), choice_(choice), base_(reserve, choice.wordList) {}

bool KvtmlBaseBuilder::takes(std::string_view id) const {
    for (const int c : choice_.columns) {
        const auto i = static_cast<std::size_t>(c / kKvtmlParts);
        if (c >= 0 && i < ids_.size() && ids_[i].id == id) return true;
    }
    return false;
}

void KvtmlBaseBuilder::add(const KvtmlEntry& entry) {
    base_.add(entry.line, mappedFields(kvtmlCells(entry, ids_), choice_.columns));
}

ImportedBase KvtmlBaseBuilder::finish() {
    return base_.finish();
}

} // namespace exchange
