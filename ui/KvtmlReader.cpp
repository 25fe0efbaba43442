#include "ui/KvtmlReader.h"

#include "base/Messages.h"
#include "base/Text.h"
#include "exchange/Error.h"
#include "exchange/XmlShape.h"

#include <QBuffer>
#include <QXmlStreamReader>

#include <algorithm>

namespace ui {

namespace {

std::string utf8(const QString& text) {
    return text.toStdString();
}

// A vocabulary names a handful of languages.
constexpr std::size_t kMaxIdentifiers = 1000;
// The texts taken from a document may exceed its size by this much: only
// entity references make them longer than the bytes that hold them.
constexpr std::size_t kTextAllowance = 16u << 20;

// The entries of a document kept whole, read into the rows of a preview, or
// built into a base.
enum class Entries { Kept, Previewed, Built };

class Reader {
public:
    Reader(std::string_view bytes, const exchange::ImportProgress* progress, int from, int to)
        : data_(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()))),
          textBudget_(bytes.size() + kTextAllowance), steps_(progress, bytes.size(), from, to) {
        // Read through a device, the reader decodes the bytes a block at a
        // time instead of all at once.
        buffer_.setData(data_);
        buffer_.open(QIODevice::ReadOnly);
        xml_.setDevice(&buffer_);
    }

    // The whole document; its entries kept in `doc`, skipped, or added to
    // `builder` one at a time.
    void read(exchange::KvtmlDocument& doc, Entries entries,
              exchange::KvtmlBaseBuilder* builder = nullptr) {
        entries_ = entries;
        builder_ = builder;
        steps_.at(0);
        if (xml_.readNextStartElement()) {
            if (xml_.name() != u"kvtml")
                throw exchange::Error(base::fillIn(msg::kNotKvtml, {utf8(xml_.name().toString())}));
            const QString version = xml_.attributes().value(QStringLiteral("version")).toString();
            // The first version names none, or "1.x".
            const bool first = version.isEmpty() || version.startsWith(u'1');
            if (!first && !version.startsWith(u'2'))
                throw exchange::Error(base::fillIn(msg::kKvtmlVersion, {utf8(version)}));
            forEachChild([&](QStringView name) {
                if (first && name == u"e")
                    readFirstVersionEntry(doc);
                else if (name == u"information" && entries_ != Entries::Built && !first)
                    readInformation(doc);
                else if (name == u"identifiers" && entries_ != Entries::Built && !first)
                    readIdentifiers(doc);
                else if (name == u"entries" && !first)
                    readEntries(doc);
                else
                    return false;
                return true;
            });
            doc.rowsRead = entries_ == Entries::Previewed;
        } else if (!xml_.hasError()) {
            throw exchange::Error(std::string(msg::kNoXml));
        }
        // The rest of the document is read too, so an error anywhere is reported.
        while (!xml_.atEnd() && !xml_.hasError()) {
            xml_.readNext();
            step();
        }
        if (xml_.hasError())
            throw exchange::Error(base::fillIn(
                msg::kXmlError, {std::to_string(xml_.lineNumber()), utf8(xml_.errorString())}));
    }

private:
    std::string line() const { return std::to_string(xml_.lineNumber()); }

    void step() { steps_.at(static_cast<std::size_t>(buffer_.pos())); }

    // Steps over the current element, without recursion.
    void skip() {
        for (int depth = 1; depth > 0 && !xml_.atEnd();) {
            const auto token = xml_.readNext();
            if (token == QXmlStreamReader::StartElement)
                ++depth;
            else if (token == QXmlStreamReader::EndElement)
                --depth;
            else if (token == QXmlStreamReader::Invalid)
                return;
            step();
        }
    }

    // Children of the current element other than those handled are skipped whole.
    template <typename F> void forEachChild(F&& each) {
        while (xml_.readNextStartElement()) {
            step();
            if (!each(xml_.name())) skip();
        }
    }

    // The text of the current element and of every element inside it, as
    // Qt's readElementText(IncludeChildElements) gives it, read without
    // recursion: the nesting that entity references can build is bounded.
    std::string text() {
        std::string out;
        for (int depth = 1; depth > 0;) {
            switch (xml_.readNext()) {
            case QXmlStreamReader::StartElement:
                if (++depth > exchange::kMaxXmlDepth)
                    throw exchange::Error(base::fillIn(
                        msg::kXmlTooDeep, {line(), std::to_string(exchange::kMaxXmlDepth)}));
                break;
            case QXmlStreamReader::EndElement:
                --depth;
                break;
            case QXmlStreamReader::Characters:
            case QXmlStreamReader::EntityReference: {
                const QByteArray bytes = xml_.text().toUtf8();
                if (static_cast<std::size_t>(bytes.size()) > textBudget_)
                    throw exchange::Error(base::fillIn(msg::kXmlTextTooLong, {line()}));
                textBudget_ -= static_cast<std::size_t>(bytes.size());
                out.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
                break;
            }
            case QXmlStreamReader::Invalid:
                return out; // the error is reported at the end
            default:
                break;
            }
            step();
        }
        return out;
    }

    void readIdentifiers(exchange::KvtmlDocument& doc) {
        forEachChild([&](QStringView name) {
            if (name != u"identifier") return false;
            if (doc.identifiers.size() == kMaxIdentifiers)
                throw exchange::Error(base::fillIn(msg::kTooManyIdentifiers,
                                                   {std::to_string(kMaxIdentifiers), line()}));
            exchange::KvtmlIdentifier id;
            id.id = utf8(xml_.attributes().value(QStringLiteral("id")).toString());
            forEachChild([&](QStringView child) {
                if (child == u"name")
                    id.name = text();
                else if (child == u"locale")
                    id.locale = text();
                else
                    return false;
                return true;
            });
            doc.identifiers.push_back(std::move(id));
            return true;
        });
    }

    // Whether an entry keeps a translation of `id`: the first one of each
    // identifier the records take, and no other; whole entries keep them all.
    bool keeps(const exchange::KvtmlDocument& doc, const exchange::KvtmlEntry& entry,
               const std::string& id) const {
        if (entries_ == Entries::Kept) return true;
        if (std::any_of(entry.translations.begin(), entry.translations.end(),
                        [&](const auto& kept) { return kept.id == id; }))
            return false;
        if (builder_) return builder_->takes(id);
        return std::any_of(doc.identifiers.begin(), doc.identifiers.end(),
                           [&](const auto& known) { return known.id == id; });
    }

    void entryRead(exchange::KvtmlDocument& doc, exchange::KvtmlEntry& entry) {
        if (builder_)
            builder_->add(entry);
        else if (entries_ == Entries::Previewed)
            exchange::addCsvRecord(doc.rows, entry.line,
                                   exchange::kvtmlCells(entry, doc.identifiers));
        else
            doc.entries.push_back(std::move(entry));
    }

    void readEntries(exchange::KvtmlDocument& doc) {
        forEachChild([&](QStringView name) {
            if (name != u"entry") return false;
            exchange::KvtmlEntry entry;
            entry.line = static_cast<int>(xml_.lineNumber());
            forEachChild([&](QStringView child) {
                if (child != u"translation") return false;
                exchange::KvtmlTranslation t;
                t.id = utf8(xml_.attributes().value(QStringLiteral("id")).toString());
                if (!keeps(doc, entry, t.id)) return false;
                bool gradeRead = false;
                forEachChild([&](QStringView part) {
                    if (part == u"text")
                        t.text = text();
                    else if (part == u"pronunciation")
                        t.pronunciation = text();
                    else if (part == u"grade" && !gradeRead)
                        readGrade(t, gradeRead);
                    else
                        return false;
                    return true;
                });
                entry.translations.push_back(std::move(t));
                return true;
            });
            entryRead(doc, entry);
            return true;
        });
    }

    // The error count of a translation's first grade.
    void readGrade(exchange::KvtmlTranslation& t, bool& read) {
        read = true;
        forEachChild([&](QStringView part) {
            if (part != u"errorcount") return false;
            t.errors = text();
            return true;
        });
    }

    // The first version's entry: <e> holds the original <o> and translations
    // <t>, each with its language in "l" and its pronunciation in "p"; the
    // columns are the languages, counted in the order they come.
    void readFirstVersionEntry(exchange::KvtmlDocument& doc) {
        exchange::KvtmlEntry entry;
        entry.line = static_cast<int>(xml_.lineNumber());
        std::size_t column = 0;
        forEachChild([&](QStringView child) {
            if (child != (column == 0 ? u"o" : u"t")) return false;
            const std::size_t k = column++;
            if (k >= kMaxIdentifiers)
                throw exchange::Error(base::fillIn(msg::kTooManyIdentifiers,
                                                   {std::to_string(kMaxIdentifiers), line()}));
            const auto attributes = xml_.attributes();
            const std::string language = utf8(attributes.value(QStringLiteral("l")).toString());
            if (entries_ != Entries::Built) {
                if (doc.identifiers.size() <= k)
                    doc.identifiers.push_back({std::to_string(k), language, language});
                else if (doc.identifiers[k].locale.empty())
                    doc.identifiers[k].name = doc.identifiers[k].locale = language;
            }
            exchange::KvtmlTranslation t;
            t.id = std::to_string(k);
            if (!keeps(doc, entry, t.id)) {
                skip();
                return true;
            }
            t.pronunciation = utf8(attributes.value(QStringLiteral("p")).toString());
            t.text = text();
            entry.translations.push_back(std::move(t));
            return true;
        });
        entryRead(doc, entry);
    }

    void readInformation(exchange::KvtmlDocument& doc) {
        forEachChild([&](QStringView name) {
            if (name != u"category") return false;
            doc.category = text();
            return true;
        });
    }

    QByteArray data_;
    QBuffer buffer_;
    QXmlStreamReader xml_;
    std::size_t textBudget_;
    exchange::ImportSteps steps_;
    Entries entries_ = Entries::Kept;
    exchange::KvtmlBaseBuilder* builder_ = nullptr;
};

} // namespace

exchange::KvtmlDocument readKvtml(std::string_view bytes) {
    exchange::checkXmlShape(bytes);
    exchange::KvtmlDocument doc;
    Reader(bytes, nullptr, 0, exchange::kImportSteps).read(doc, Entries::Kept);
    return doc;
}

exchange::KvtmlDocument readKvtmlHead(std::string_view bytes,
                                      const exchange::ImportProgress* progress) {
    // The shape is checked in a tenth of the time the XML reader takes.
    exchange::ImportSteps shape(progress, bytes.size(), 0, exchange::kImportSteps / 10);
    exchange::checkXmlShape(bytes, &shape);
    exchange::KvtmlDocument doc;
    Reader(bytes, progress, exchange::kImportSteps / 10, exchange::kImportSteps)
        .read(doc, Entries::Previewed);
    return doc;
}

exchange::ImportedBase readKvtmlBase(std::string_view bytes, const exchange::KvtmlDocument& head,
                                     const exchange::CsvChoice& choice,
                                     const exchange::ImportProgress* progress) {
    // A base holds no more text than the document, unless entity references
    // make it longer, and a record's line adds seven bytes to its texts.
    const std::size_t records =
        std::min<std::size_t>(bytes.size() / 8 + 2, exchange::kMaxImportRecords);
    exchange::KvtmlBaseBuilder builder(head, choice, bytes.size() + 7 * records + 256);
    exchange::KvtmlDocument unused;
    Reader(bytes, progress, 0, exchange::kImportSteps).read(unused, Entries::Built, &builder);
    return builder.finish();
}

namespace {

class QtKvtmlXml : public exchange::KvtmlXmlReader {
public:
    exchange::KvtmlDocument head(std::string_view bytes,
                                 const exchange::ImportProgress* progress) const override {
        return readKvtmlHead(bytes, progress);
    }
    exchange::ImportedBase base(std::string_view bytes, const exchange::KvtmlDocument& head,
                                const exchange::CsvChoice& choice,
                                const exchange::ImportProgress* progress) const override {
        return readKvtmlBase(bytes, head, choice, progress);
    }
};

} // namespace

const exchange::KvtmlXmlReader& kvtmlXml() {
    static const QtKvtmlXml reader;
    return reader;
}

} // namespace ui
