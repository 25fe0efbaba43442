#pragma once
// XML export of the sentence base: sentences.DBT of the current directory
// written as working/default.xml, three elements per record. Run by a double
// click on the main window's sort label (Label4DblClick).
#include "base/LineList.h"

#include <string>

namespace exchange {

// The document: the declaration, "<Data>", for every line its ENGLISH,
// BULGARISH and TRANSKRIPTION elements, "</Data>", every line ended by CR LF.
// The first field is the English text, the second the Bulgarian one; the
// third and all further fields follow each other in the transcription element
// with nothing between them. A line with fewer than two TABs still gives all
// three elements, the missing fields empty. In the texts &, < and > become
// &amp;, &lt; and &gt;; the control bytes 1-31 and 0x98, which no
// windows-1251 XML text may hold, become "?"; every other byte is copied.
std::string sentencesXml(const base::LineList& lines);

enum class XmlExportResult {
    NoInput, // no sentences.DBT in the folder: show msg::kNoSentences
    Saved,   // written: show msg::kSaved
};

// Reads "sentences.DBT" (any letter case) from `currentDir` and writes
// "working/default.xml" below it. The folder is never created. Throws the open
// error for an unreadable input and the create error when the output cannot be
// written; the former output file then stays as it was.
XmlExportResult exportSentencesXml(const std::string& currentDir);

} // namespace exchange
