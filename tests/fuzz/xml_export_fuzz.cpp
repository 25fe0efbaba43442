// The XML export: for any sentence base the document parses (libxml2, in the
// encoding it declares) and gives back each record's three fields as text,
// with only the bytes that no XML text may hold replaced; the export writes it.
#include "FuzzSupport.h"

#include "base/Cp1251.h"
#include "base/LineList.h"
#include "exchange/XmlExport.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

using fuzz::Scratch;

namespace {

void quiet(void*, const char*, ...) {}

// A field as the parser gives it back: control bytes and 0x98 as "?", UTF-8.
std::string asParsed(std::string_view field) {
    std::string out;
    for (const char ch : field) {
        const auto b = static_cast<unsigned char>(ch);
        out += b < 32 || b == 0x98 ? '?' : ch;
    }
    return base::cp1251ToUtf8(out);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    xmlInitParser();
    xmlSetGenericErrorFunc(nullptr, quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const base::LineList lines = base::LineList::split(bytes);
    const std::string xml = exchange::sentencesXml(lines);

    xmlParserCtxtPtr context = xmlNewParserCtxt();
    xmlDocPtr doc = xmlCtxtReadMemory(context, xml.data(), static_cast<int>(xml.size()),
                                      "default.xml", nullptr, XML_PARSE_NONET);
    const bool wellFormed = doc && context->wellFormed && context->errNo == 0;
    const std::string error = context->lastError.message ? context->lastError.message : "";
    xmlFreeParserCtxt(context);
    if (!wellFormed) fuzz::fail(__FILE__, __LINE__, "the document parses", error + fuzz::show(xml));

    const xmlNode* root = xmlDocGetRootElement(doc);
    FUZZ_CHECK(root && xmlStrcmp(root->name, BAD_CAST "Data") == 0);
    std::vector<std::string> names, texts;
    for (const xmlNode* n = root->children; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        names.emplace_back(reinterpret_cast<const char*>(n->name));
        xmlChar* content = xmlNodeGetContent(n);
        texts.emplace_back(reinterpret_cast<const char*>(content));
        xmlFree(content);
        FUZZ_CHECK(!n->children || (n->children->type == XML_TEXT_NODE && !n->children->next));
    }
    xmlFreeDoc(doc);

    std::vector<std::string> expectedNames, expectedTexts;
    for (const auto& line : lines.lines()) {
        auto fields = fuzz::modelFields(line);
        fields.resize(std::max<std::size_t>(fields.size(), 3));
        std::string transcription;
        for (std::size_t i = 2; i < fields.size(); ++i)
            transcription += fields[i];
        expectedNames.insert(expectedNames.end(), {"ENGLISH", "BULGARISH", "TRANSKRIPTION"});
        expectedTexts.insert(expectedTexts.end(),
                             {asParsed(fields[0]), asParsed(fields[1]), asParsed(transcription)});
    }
    FUZZ_CHECK_EQ(names, expectedNames);
    FUZZ_CHECK_EQ(texts, expectedTexts);

    // The export reads sentences.DBT in any letter case and writes working/default.xml.
    Scratch::clear();
    std::filesystem::create_directory(Scratch::file("working"));
    Scratch::put(Scratch::file("Sentences.dbt"), bytes);
    FUZZ_CHECK(exchange::exportSentencesXml(Scratch::dir()) == exchange::XmlExportResult::Saved);
    FUZZ_CHECK_EQ(Scratch::get(Scratch::file("working/default.xml")), xml);
    return 0;
}
