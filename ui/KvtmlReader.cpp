#include "ui/KvtmlReader.h"

#include "base/Messages.h"
#include "base/Text.h"

#include <QXmlStreamReader>

namespace ui {

namespace {

std::string utf8(const QString& text) {
    return text.toStdString();
}

// Children of the current element other than those handled are skipped whole.
template <typename F> void forEachChild(QXmlStreamReader& xml, F&& each) {
    while (xml.readNextStartElement())
        if (!each(xml.name())) xml.skipCurrentElement();
}

void readIdentifiers(QXmlStreamReader& xml, tools::KvtmlDocument& doc) {
    forEachChild(xml, [&](QStringView name) {
        if (name != u"identifier") return false;
        tools::KvtmlIdentifier id;
        id.id = utf8(xml.attributes().value(QStringLiteral("id")).toString());
        forEachChild(xml, [&](QStringView child) {
            if (child == u"name")
                id.name = utf8(xml.readElementText(QXmlStreamReader::IncludeChildElements));
            else if (child == u"locale")
                id.locale = utf8(xml.readElementText(QXmlStreamReader::IncludeChildElements));
            else
                return false;
            return true;
        });
        doc.identifiers.push_back(std::move(id));
        return true;
    });
}

void readEntries(QXmlStreamReader& xml, tools::KvtmlDocument& doc) {
    forEachChild(xml, [&](QStringView name) {
        if (name != u"entry") return false;
        tools::KvtmlEntry entry;
        entry.line = static_cast<int>(xml.lineNumber());
        forEachChild(xml, [&](QStringView child) {
            if (child != u"translation") return false;
            tools::KvtmlTranslation t;
            t.id = utf8(xml.attributes().value(QStringLiteral("id")).toString());
            forEachChild(xml, [&](QStringView part) {
                if (part == u"text")
                    t.text = utf8(xml.readElementText(QXmlStreamReader::IncludeChildElements));
                else if (part == u"pronunciation")
                    t.pronunciation =
                        utf8(xml.readElementText(QXmlStreamReader::IncludeChildElements));
                else
                    return false;
                return true;
            });
            entry.translations.push_back(std::move(t));
            return true;
        });
        doc.entries.push_back(std::move(entry));
        return true;
    });
}

void readInformation(QXmlStreamReader& xml, tools::KvtmlDocument& doc) {
    forEachChild(xml, [&](QStringView name) {
        if (name != u"category") return false;
        doc.category = utf8(xml.readElementText(QXmlStreamReader::IncludeChildElements));
        return true;
    });
}

} // namespace

tools::KvtmlDocument readKvtml(std::string_view bytes) {
    const QByteArray data =
        QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QXmlStreamReader xml(data);
    tools::KvtmlDocument doc;
    if (xml.readNextStartElement()) {
        if (xml.name() != u"kvtml")
            throw tools::ImportError(base::fillIn(msg::kNotKvtml, {utf8(xml.name().toString())}));
        const QString version = xml.attributes().value(QStringLiteral("version")).toString();
        if (!version.startsWith(u'2'))
            throw tools::ImportError(base::fillIn(msg::kKvtmlVersion, {utf8(version)}));
        forEachChild(xml, [&](QStringView name) {
            if (name == u"information")
                readInformation(xml, doc);
            else if (name == u"identifiers")
                readIdentifiers(xml, doc);
            else if (name == u"entries")
                readEntries(xml, doc);
            else
                return false;
            return true;
        });
    } else if (!xml.hasError()) {
        throw tools::ImportError(std::string(msg::kNoXml));
    }
    // The rest of the document is read too, so an error anywhere is reported.
    while (!xml.atEnd() && !xml.hasError())
        xml.readNext();
    if (xml.hasError())
        throw tools::ImportError(base::fillIn(
            msg::kXmlError, {std::to_string(xml.lineNumber()), utf8(xml.errorString())}));
    return doc;
}

} // namespace ui
