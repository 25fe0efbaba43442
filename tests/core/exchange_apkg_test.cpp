// Anki's packages read by the import: the legacy and the newer collection,
// and packages built to hurt (ZIP and zstd bombs, damaged and hostile
// databases), all made here from Anki's documented schema.
#include "AnkiPackages.h"
#include "TestHelpers.h"

#include "base/Cp1251.h"
#include "base/Grid.h"
#include "exchange/ApkgReader.h"
#include "exchange/ApkgWriter.h"
#include "exchange/CsvReader.h"
#include "exchange/CsvSource.h"
#include "exchange/Import.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using testutil::sqliteDatabase;
using testutil::zipOf;
using testutil::zstdOf;

// The notes table of the legacy collection (schema 11), with notes of the
// given fields.
std::string legacyCollection(const std::vector<std::string>& notes) {
    std::string sql =
        "CREATE TABLE notes (id integer primary key, guid text not null, mid integer not null, "
        "mod integer not null, usn integer not null, tags text not null, flds text not null, "
        "sfld integer not null, csum integer not null, flags integer not null, data text not "
        "null);";
    int id = 1;
    for (const auto& flds : notes) {
        std::string quoted;
        for (const char ch : flds)
            quoted += ch == '\'' ? std::string("''") : std::string(1, ch);
        sql += "INSERT INTO notes VALUES (" + std::to_string(id) + ", 'g" + std::to_string(id) +
               "', 7, 0, 0, '', '" + quoted + "', '', 0, 0, '');";
        ++id;
    }
    return sqliteDatabase(sql);
}

std::string errorOf(const std::string& package) {
    try {
        exchange::apkgNotesText(package);
    } catch (const exchange::Error& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(AnkiPackage, TheLegacyCollectionsNotesBecomeAnkisText) {
    const std::string package = zipOf(
        {{"collection.anki2", legacyCollection({"cat\x1f<b>котка</b>", "say \"hi\"\x1fкажи\tго",
                                                "dog\x1f"
                                                "куче\x1f"
                                                "дог"})},
         {"media", "{}"}});
    EXPECT_EQ(exchange::apkgNotesText(package),
              "#separator:tab\n#html:true\ncat\t<b>котка</b>\n\"say \"\"hi\"\"\"\t\"кажи\tго\"\n"
              "dog\tкуче\tдог\n");
}

// Newer Anki keeps the collection compressed with zstd beside a legacy one
// that only asks for an update; the notes' field names are a table of their own.
TEST(AnkiPackage, TheNewerCollectionIsReadFirstWithItsFieldNames) {
    const std::string newer = sqliteDatabase(
        "CREATE TABLE notetypes (id integer not null primary key, name text not null, "
        "mtime_secs integer not null, usn integer not null, config blob not null);"
        "CREATE TABLE fields (ntid integer not null, ord integer not null, name text not null, "
        "config blob not null, PRIMARY KEY (ntid, ord)) without rowid;"
        "CREATE TABLE notes (id integer primary key, guid text not null, mid integer not null, "
        "mod integer not null, usn integer not null, tags text not null, flds text not null, "
        "sfld integer not null, csum integer not null, flags integer not null, data text not "
        "null);"
        "INSERT INTO notetypes VALUES (42, 'Basic', 0, 0, x'');"
        "INSERT INTO fields VALUES (42, 1, 'Bulgarian', x''), (42, 0, 'English', x'');"
        "INSERT INTO notes VALUES (2, 'b', 42, 0, 0, '', 'sun' || char(31) || 'слънце', '', 0, 0, "
        "''), (1, 'a', 42, 0, 0, '', 'moon' || char(31) || 'луна&nbsp;', '', 0, 0, '');");
    const std::string package = zipOf(
        {{"collection.anki2", legacyCollection({"Please update to the latest Anki version, "
                                                "then import the .colpkg/.apkg file again."})},
         {"collection.anki21b", zstdOf(newer)},
         {"meta", std::string("\x08\x03", 2)},
         {"media", zstdOf("")}});
    const std::string text = exchange::apkgNotesText(package);
    EXPECT_EQ(text, "#separator:tab\n#html:true\n#columns:English\tBulgarian\nmoon\tлуна&nbsp;\n"
                    "sun\tслънце\n");
    // Read as the import reads it: by the names, HTML made plain.
    const auto source = exchange::readCsvSource("notes.txt", text);
    EXPECT_EQ(source.choice.columns, (exchange::ColumnMapping{0, 1, -1, -1, -1}));
    EXPECT_TRUE(source.choice.html);
    EXPECT_EQ(
        exchange::buildCsvBase(text, source.choice).bytes,
        testutil::cp("WORDS\tдуми\tуордс\t\t\t\r\nmoon\tлуна\t\t\t\t\r\nsun\tслънце\t\t\t\t\r\n"));
}

TEST(AnkiPackage, WhatIsNoPackageOrHurtsIsRefused) {
    const std::string zeros(16u << 20, '\0');
    const std::string hostileView = sqliteDatabase(
        "CREATE VIEW notes AS WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r) "
        "SELECT printf('%.*c', 1000, 'a') AS flds, 1 AS mid, x AS id FROM r;");
    struct Case {
        const char* name;
        std::string package;
        std::string error;
    };
    const Case cases[] = {
        {"no ZIP", "PK but no archive", "Това не е здрав пакет на Anki: файлът не е архив ZIP"},
        {"a ZIP without a collection", zipOf({{"media", "{}"}}),
         "Това не е здрав пакет на Anki: в архива няма колекция collection.anki2"},
        {"a ZIP bomb", zipOf({{"collection.anki2", zeros}}),
         "Колекцията в пакета на Anki се разгъща на повече от 3 MB; такъв пакет не е колекция"},
        {"a zstd bomb", zipOf({{"collection.anki21b", zstdOf(zeros)}}),
         "Колекцията в пакета на Anki се разгъща на повече от 2 MB; такъв пакет не е колекция"},
        {"no database", zipOf({{"collection.anki2", std::string(4096, 'x')}}),
         "Това не е здрав пакет на Anki: file is not a database"},
        {"a database without notes",
         zipOf({{"collection.anki2", sqliteDatabase("CREATE TABLE t(x);")}}),
         "Това не е здрав пакет на Anki: no such table: notes"},
        {"damaged zstd", zipOf({{"collection.anki21b", "\x28\xB5\x2F\xFD garbage"}}),
         "Това не е здрав пакет на Anki: Data corruption detected"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorOf(c.package), c.error);
    }
    // A view that never ends is stopped: by its budget of steps, or by notes
    // longer than the collection.
    const std::string endless = errorOf(zipOf({{"collection.anki2", hostileView}}));
    EXPECT_TRUE(endless == "Това не е здрав пакет на Anki: четенето на бележките не свършва" ||
                endless == "Това не е здрав пакет на Anki: бележките са повече, отколкото "
                           "колекцията побира")
        << endless;
    // A damaged page in the middle of a real collection is an error, not a crash.
    std::string damaged = legacyCollection(std::vector<std::string>(2000, "a\x1f"
                                                                          "b"));
    for (std::size_t i = 4096; i < damaged.size(); i += 4096)
        damaged.replace(i + 100, 50, std::string(50, '\xFF'));
    errorOf(zipOf({{"collection.anki2", damaged}}));
}

// Our export, read back: one note a record with the three texts as HTML and
// the two counters, the fields named and the kind of base said by the note type.
TEST(AnkiPackage, OurExportReadsBackWithEveryText) {
    base::Grid table;
    table.load(testutil::cp("WORDS\tдуми\tуордс\t\t\t\r\ncat\tкотка\tкет\t3\t\t\r\n"
                            "Tom & <b>\t\"Том\" и\tтом\t\t\t\r\n"));
    const std::string package = exchange::apkgBytes(table, "Думи");
    const std::string text = exchange::apkgNotesText(package);
    EXPECT_EQ(text, "#separator:tab\n#html:true\n#columns:English\tBulgarian\tTranscription\t"
                    "English counter\tBulgarian counter\n#base:words\ncat\tкотка\tкет\t3\t\n"
                    "Tom &amp; &lt;b&gt;\t\"\"\"Том\"\" и\"\tтом\t\t\n");
    const auto source = exchange::readCsvSource("notes.txt", text);
    EXPECT_EQ(exchange::buildCsvBase(text, source.choice).bytes,
              testutil::cp("WORDS\tдуми\tуордс\t\t\t\r\ncat\tкотка\tкет\t3\t\t\r\n"
                           "Tom & <b>\t\"Том\" и\tтом\t\t\t\r\n"));
}

} // namespace
