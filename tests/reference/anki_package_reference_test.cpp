// Our Anki package read by a reader of Anki's format from outside the
// project: anki-reader from the npm registry (it opens the package's ZIP and
// its SQLite collection with sql.js and renders the cards from the note
// type's templates, as Anki does). The package goes once into the build
// folder (TRAINER_NPM_DIR); a machine without node, npm or the registry
// skips the test, saying which.
#include "../core/TestHelpers.h"

#include "base/Grid.h"
#include "exchange/ApkgWriter.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using testutil::runCommand;

constexpr const char* kPackage = "anki-reader@0.3.0";

std::string quoted(const std::string& s) {
    std::string out = "'";
    for (const char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// A folder of its own: an install beside other packages would prune them.
std::string npmDir() {
    return std::string(TRAINER_NPM_DIR) + "/anki-reader";
}

// Why the reader cannot be had on this machine; nothing when it can.
std::string missingReader() {
    for (const char* tool : {"node", "npm"})
        if (runCommand(std::string("command -v ") + tool + " >/dev/null 2>&1").first != 0)
            return std::string(tool) + " is not installed";
    const std::string dir = npmDir();
    std::filesystem::create_directories(dir);
    const std::string install = "test -f " +
                                quoted(dir + "/node_modules/anki-reader/package.json") +
                                " || timeout 180 npm install --prefix " + quoted(dir) +
                                " --no-audit --no-fund --no-save --loglevel=error " + kPackage;
    const auto [status, output] =
        runCommand("flock " + quoted(dir + "/.lock") + " sh -c " + quoted(install) + " 2>&1");
    if (status != 0)
        return "the npm package " + std::string(kPackage) +
               " could not be installed; is the registry reachable? " + output;
    return {};
}

// The decks that hold cards, each card's fields by the note type's names and
// its question and answer as the templates render them.
const char* const kReaderScript = R"js(
import fs from 'fs';
let reader;
try {
  reader = await import(process.argv[2] + '/node_modules/anki-reader/lib/src/index.js');
} catch (e) { console.log(String(e)); process.exit(3); }
const { collection } = await reader.readAnkiPackage(new Blob([fs.readFileSync(process.argv[3])]));
const out = [];
for (const deck of Object.values(collection.getDecks())) {
  const cards = Object.values(deck.getCards());
  if (cards.length === 0) continue;
  out.push('deck ' + deck.getName());
  for (const card of cards) {
    out.push('fields ' + JSON.stringify(card.getFields()));
    for (const q of card.getQuestions())
      out.push('question ' + q.getQuestionString(), 'answer ' + q.getAnswerString());
  }
}
console.log(out.join('\n'));
)js";

TEST(AnkiPackageReference, AnAnkiReaderReadsOurExportCardByCard) {
    if (const std::string why = missingReader(); !why.empty()) GTEST_SKIP() << why;
    base::Grid table;
    table.load(testutil::cp("WORDS\tдуми\tуордс\t\t\t\r\n"
                            "dog\tкуче, пес\tдог\t3\t-2\t\r\n"
                            "say \"hi\" & <go>\tкажи „здрасти“\tсей хай\t\t\t\r\n"));
    testutil::TempDir dir;
    testutil::writeBytes(dir.file("words.apkg"), exchange::apkgBytes(table, "Думи"));
    testutil::writeBytes(dir.file("read.mjs"), kReaderScript);
    const auto [status, output] =
        runCommand("timeout 120 node " + quoted(dir.file("read.mjs")) + " " + quoted(npmDir()) +
                   " " + quoted(dir.file("words.apkg")) + " 2>&1");
    ASSERT_NE(status, 3) << output;
    ASSERT_EQ(status, 0) << output;
    EXPECT_EQ(output,
              "deck Думи\n"
              "fields {\"English\":\"dog\",\"Bulgarian\":\"куче, пес\",\"Transcription\":\"дог\","
              "\"English counter\":\"3\",\"Bulgarian counter\":\"-2\"}\n"
              "question dog\n"
              "answer dog<hr id=answer>куче, пес<br>дог\n"
              "fields {\"English\":\"say \\\"hi\\\" &amp; &lt;go&gt;\",\"Bulgarian\":\"кажи "
              "„здрасти“\",\"Transcription\":\"сей хай\",\"English counter\":\"\","
              "\"Bulgarian counter\":\"\"}\n"
              "question say \"hi\" &amp; &lt;go&gt;\n"
              "answer say \"hi\" &amp; &lt;go&gt;<hr id=answer>кажи „здрасти“<br>сей хай\n");
}

} // namespace
