// Anki packages built to hurt, made here: sizes that lie, bombs, databases of
// the wrong shape, of a million notes or of views that never end, and files
// that are no package at all. Each is refused with a Bulgarian message or
// read in bounded time and memory, in the core and through the command line
// (under a limit of its address space), which then writes nothing.
#include "AnkiPackages.h"
#include "TestHelpers.h"

#include "exchange/ApkgReader.h"
#include "exchange/Error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::string kNotesTable =
    "CREATE TABLE notes (id integer primary key, guid text not null, mid integer not null, "
    "mod integer not null, usn integer not null, tags text not null, flds text not null, "
    "sfld integer not null, csum integer not null, flags integer not null, data text not null);";

// A package of one entry, deflated.
std::string packageOf(const std::string& name, const std::string& bytes) {
    return testutil::zipOf({{name, bytes}});
}

void putLe32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The ZIP with the uncompressed size its headers name for the entry replaced:
// in the local header and in the central directory.
std::string withStatedSize(std::string zip, std::uint32_t size) {
    putLe32(zip, 22, size);
    const std::size_t central = zip.find(std::string("PK\x01\x02", 4));
    EXPECT_NE(central, std::string::npos);
    putLe32(zip, central + 24, size);
    return zip;
}

// A zstd frame that asks for a window of 2 GB before its one raw block.
std::string zstdAskingTwoGigabytes() {
    std::string frame("\x28\xB5\x2F\xFD", 4);
    frame += '\x00';                         // no content size, no checksum, no dictionary
    frame += static_cast<char>(21 << 3);     // window 2^(10 + 21)
    frame += std::string("\x29\x00\x00", 3); // the last block, raw, of 5 bytes
    frame += "hello";
    return frame;
}

struct Hostile {
    const char* name;
    std::string package;
    std::string error; // as the core throws it
};

std::vector<Hostile> hostilePackages() {
    const std::string notes =
        testutil::sqliteDatabase(kNotesTable + "INSERT INTO notes VALUES (1, 'g', 1, 0, 0, "
                                               "'', 'dog' || char(31) || 'куче', '', 0, 0, '');");
    const std::string package = packageOf("collection.anki2", notes);
    const std::string zeros(64u << 20, '\0');
    std::vector<Hostile> out;
    out.push_back(
        {"an entry of 64 MB that says it is 1 KB",
         withStatedSize(packageOf("collection.anki2", zeros), 1024),
         "Колекцията в пакета на Anki се разгъща на повече от 5 MB; такъв пакет не е колекция"});
    out.push_back({"a zstd frame that asks for a window of 2 GB",
                   packageOf("collection.anki21b", zstdAskingTwoGigabytes()),
                   "Това не е здрав пакет на Anki: Frame requires too much memory for decoding"});
    out.push_back(
        {"a zstd bomb of 64 MB", packageOf("collection.anki21b", testutil::zstdOf(zeros, 19)),
         "Колекцията в пакета на Anki се разгъща на повече от 2 MB; такъв пакет не е колекция"});
    out.push_back(
        {"notes without the note type's column",
         packageOf("collection.anki2", testutil::sqliteDatabase("CREATE TABLE notes (id, flds);")),
         "Това не е здрав пакет на Anki: no such column: mid"});
    out.push_back({"notes as a view that names itself",
                   packageOf("collection.anki2",
                             testutil::sqliteDatabase(
                                 "CREATE TABLE t(x); CREATE VIEW v AS SELECT * FROM t; "
                                 "DROP TABLE t; CREATE VIEW t AS SELECT * FROM v; "
                                 "CREATE VIEW notes AS SELECT x AS flds, 1 AS mid, 1 AS id "
                                 "FROM t;")),
                   "Това не е здрав пакет на Anki: view t is circularly defined"});
    out.push_back({"a text named .apkg", "dog\tкуче\n",
                   "Това не е здрав пакет на Anki: файлът не е архив ZIP"});
    out.push_back({"an empty file", "", "Това не е здрав пакет на Anki: файлът не е архив ZIP"});
    out.push_back({"a package cut after its first 100 bytes", package.substr(0, 100),
                   "Това не е здрав пакет на Anki: Not a zip archive"});
    out.push_back({"a package without its last byte", package.substr(0, package.size() - 1),
                   "Това не е здрав пакет на Anki: Not a zip archive"});
    return out;
}

std::string coreError(const std::string& package) {
    try {
        exchange::apkgNotesText(package);
    } catch (const exchange::Error& e) {
        return e.what();
    }
    return "(read)";
}

std::string quoted(const std::string& s) {
    std::string out = "'";
    for (const char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

#ifdef TRAINER_TORVIK
// The command-line import of the package, with at most 1 GB of address space
// (the program itself takes less than 300 MB) and a guard against a hang;
// its exit status and messages.
std::pair<int, std::string> importUnderLimits(const testutil::TempDir& dir,
                                              const std::string& package) {
    testutil::writeBytes(dir.file("deck.apkg"), package);
    return testutil::runCommand("prlimit --as=1073741824 timeout 120 " + quoted(TRAINER_TORVIK) +
                                " --import " + quoted(dir.file("deck.apkg")) + " " +
                                quoted(dir.file("new.DBT")) + " 2>&1");
}
#endif

TEST(ApkgLimits, EachHostilePackageIsRefusedSayingWhy) {
    for (const Hostile& h : hostilePackages()) {
        SCOPED_TRACE(h.name);
        EXPECT_EQ(coreError(h.package), h.error);
#ifdef TRAINER_TORVIK
        testutil::TempDir dir;
        const auto [status, messages] = importUnderLimits(dir, h.package);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(messages, "Внасянето не успя: " + h.error + "\n");
        EXPECT_FALSE(std::filesystem::exists(dir.file("new.DBT")));
#endif
    }
}

// An entry that says it unpacks to 4 GB is read as far as it goes: no
// memory is taken for what its headers claim.
TEST(ApkgLimits, AStatedSizeIsNotTrusted) {
    const std::string collection = testutil::sqliteDatabase(
        kNotesTable + "INSERT INTO notes VALUES (1, 'g', 1, 0, 0, '', 'dog' || char(31) "
                      "|| 'куче', '', 0, 0, '');");
    const std::string package =
        withStatedSize(packageOf("collection.anki2", collection), 0xFFFFFFF0u);
    EXPECT_EQ(exchange::apkgNotesText(package), "#separator:tab\n#html:true\ndog\tкуче\n");
#ifdef TRAINER_TORVIK
    testutil::TempDir dir;
    const auto [status, messages] = importUnderLimits(dir, package);
    EXPECT_EQ(status, 0) << messages;
    EXPECT_EQ(testutil::readBytes(dir.file("new.DBT")),
              testutil::cp("WORDS\tдуми\tуордс\t\t\t\r\ndog\tкуче\t\t\t\t\r\n"));
#endif
}

// Notes whose fields SQLite holds as no text, or whose text is far longer
// than a card: each is read as what it holds, nothing is made of nothing.
TEST(ApkgLimits, NotesOfTheWrongTypesAreReadAsTheirBytes) {
    const std::string collection = testutil::sqliteDatabase(
        "CREATE TABLE notes (id integer primary key, flds, mid);"
        "INSERT INTO notes VALUES (1, NULL, 1), (2, 42, 1),"
        "(3, x'646f671fd0bad183d187d0b5', 1), (4, 'cat', 'not a number');");
    EXPECT_EQ(exchange::apkgNotesText(packageOf("collection.anki2", collection)),
              "#separator:tab\n#html:true\n\n42\ndog\tкуче\ncat\n");
}

// The legacy collection names the fields in its note types' JSON: those of
// the first note's type are the columns; JSON that is none names nothing.
TEST(ApkgLimits, TheLegacyNoteTypeNamesTheColumnsUnlessItsJsonIsBroken) {
    const std::string notes = kNotesTable +
                              "INSERT INTO notes VALUES (1, 'g', 7, 0, 0, '', 'dog' || char(31) || "
                              "'куче', '', 0, 0, '');"
                              "CREATE TABLE col (id integer primary key, models text not null);";
    const std::pair<std::string, std::string> cases[] = {
        {"{\"7\":{\"flds\":[{\"name\":\"Back\",\"ord\":1},{\"name\":\"Front\",\"ord\":0}],"
         "\"questionBase\":\"words\"}}",
         "#columns:Front\tBack\n#base:words\n"},
        {"{\"7\":{\"flds\":[{\"name\":\"Front\"", ""},
        {"{\"8\":{\"flds\":[{\"name\":\"Front\",\"ord\":0}],\"questionBase\":\"other\"}}", ""},
    };
    for (const auto& [models, header] : cases) {
        SCOPED_TRACE(models);
        const std::string collection =
            testutil::sqliteDatabase(notes + "INSERT INTO col VALUES (1, '" + models + "');");
        EXPECT_EQ(exchange::apkgNotesText(packageOf("collection.anki2", collection)),
                  "#separator:tab\n#html:true\n" + header + "dog\tкуче\n");
    }
}

// A field of 8 MB in a package that holds it unpacked: read whole, once.
TEST(ApkgLimits, AHugeFieldIsReadOnce) {
    std::string field;
    for (std::uint32_t x = 1; field.size() < (8u << 20);) {
        x = x * 1103515245u + 12345u;
        field += static_cast<char>('a' + (x >> 16) % 26);
    }
    const std::string collection =
        testutil::sqliteDatabase(kNotesTable + "INSERT INTO notes VALUES (1, 'a', 1, 0, 0, '', '" +
                                 field + "' || char(31) || 'куче', '', 0, 0, '');");
    const std::string text =
        exchange::apkgNotesText(testutil::zipOf({{"collection.anki2", collection}}, false));
    EXPECT_EQ(text, "#separator:tab\n#html:true\n" + field + "\tкуче\n");
}

// A million notes in a package of a few MB: all of them come through (after
// the marker of a word list, for they are short), in time and memory bounded
// by the package.
TEST(ApkgLimits, AMillionNotesAreReadInBoundedTimeAndMemory) {
    const std::string collection = testutil::sqliteDatabase(
        kNotesTable + "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                      "1000000) INSERT INTO notes SELECT i, 'g' || i, 1, 0, 0, '', 'w' || i || "
                      "char(31) || 'д', '', 0, 0, '' FROM n;");
    const std::string package = packageOf("collection.anki2", collection);
    const std::string text = exchange::apkgNotesText(package);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1000002);
    EXPECT_EQ(text.substr(text.size() - 12), "w1000000\tд\n");
#ifdef TRAINER_TORVIK
    testutil::TempDir dir;
    const auto [status, messages] = importUnderLimits(dir, package);
    EXPECT_EQ(status, 0) << messages;
    EXPECT_NE(messages.find("Внесени са 1000001 записа"), std::string::npos) << messages;
#endif
}

} // namespace
