#include "tools/Apkg.h"

#include "base/Cp1251.h"
#include "base/Messages.h"
#include "base/QuestionBase.h"
#include "base/Text.h"
#include "tools/Csv.h"
#include "tools/Export.h"
#include "tools/Import.h"
#include "tools/Markup.h"

#include <sqlite3.h>
#include <zip.h>
#include <zstd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ctime>
#include <memory>
#include <new>
#include <vector>

namespace tools {

namespace {

ImportError packageError(std::string_view why) {
    return ImportError(base::fillIn(msg::kBadPackage, {why}));
}

// --- ZIP ---------------------------------------------------------------

struct ZipCloser {
    void operator()(zip_t* zip) const { zip_discard(zip); }
};
using Zip = std::unique_ptr<zip_t, ZipCloser>;

Zip openZip(std::string_view bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) throw packageError(zip_error_strerror(&error));
    zip_t* zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!zip) {
        zip_source_free(source);
        const std::string why = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw packageError(why);
    }
    return Zip(zip);
}

// The entry's bytes, read no further than `limit`: its stated size is not
// trusted.
std::string readEntry(zip_t* zip, zip_int64_t index, std::size_t limit) {
    zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(index), 0);
    if (!file) throw packageError(zip_strerror(zip));
    std::string out;
    std::array<char, 1 << 16> chunk;
    for (;;) {
        const zip_int64_t got = zip_fread(file, chunk.data(), chunk.size());
        if (got < 0) {
            const std::string why = zip_file_strerror(file);
            zip_fclose(file);
            throw packageError(why);
        }
        if (got == 0) break;
        if (out.size() + static_cast<std::size_t>(got) > limit) {
            zip_fclose(file);
            throw ImportError(base::fillIn(msg::kPackageTooLarge,
                                           {std::to_string((limit + (1u << 20) - 1) >> 20)}));
        }
        out.append(chunk.data(), static_cast<std::size_t>(got));
    }
    zip_fclose(file);
    return out;
}

// --- zstd --------------------------------------------------------------

std::string unzstd(std::string_view bytes, std::size_t limit) {
    const std::unique_ptr<ZSTD_DCtx, decltype(&ZSTD_freeDCtx)> context(ZSTD_createDCtx(),
                                                                       &ZSTD_freeDCtx);
    if (!context) throw std::bad_alloc();
    // A frame may ask for a window of 2 GB; 128 MB is enough for a collection.
    ZSTD_DCtx_setParameter(context.get(), ZSTD_d_windowLogMax, 27);
    std::string out;
    std::array<char, 1 << 16> chunk;
    ZSTD_inBuffer in{bytes.data(), bytes.size(), 0};
    std::size_t last = 1;
    while (in.pos < in.size || last != 0) {
        ZSTD_outBuffer o{chunk.data(), chunk.size(), 0};
        last = ZSTD_decompressStream(context.get(), &o, &in);
        if (ZSTD_isError(last)) throw packageError(ZSTD_getErrorName(last));
        if (out.size() + o.pos > limit)
            throw ImportError(base::fillIn(msg::kPackageTooLarge,
                                           {std::to_string((limit + (1u << 20) - 1) >> 20)}));
        out.append(chunk.data(), o.pos);
        if (in.pos == in.size && o.pos == 0 && last != 0) throw packageError("zstd");
    }
    return out;
}

// --- SQLite ------------------------------------------------------------

struct Database {
    sqlite3* db = nullptr;
    ~Database() { sqlite3_close(db); }
};

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

// Each call is a thousand steps of SQLite's machine: a hostile database
// (a view of a recursive query named "notes") is stopped when its budget is spent.
int stopWhenSpent(void* budget) {
    auto& left = *static_cast<std::uint64_t*>(budget);
    if (left == 0) return 1;
    --left;
    return 0;
}

// Fields of a note, separated by the unit separator, as one line of
// TAB-separated fields: a field that holds a TAB, a line end or a quote is
// put in quotes with its quotes doubled.
void appendNote(std::string& out, std::string_view fields) {
    std::size_t start = 0;
    for (bool first = true;; first = false) {
        const std::size_t end = fields.find('\x1f', start);
        const std::string_view field = fields.substr(start, end - start);
        if (!first) out += '\t';
        if (field.find_first_of("\t\r\n\"") == std::string_view::npos) {
            out += field;
        } else {
            out += '"';
            for (const char ch : field) {
                if (ch == '"') out += '"';
                out += ch;
            }
            out += '"';
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    out += '\n';
}

std::string notesOf(std::string& collection) {
    Database database;
    if (sqlite3_open_v2(":memory:", &database.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY,
                        nullptr) != SQLITE_OK)
        throw std::bad_alloc();
    sqlite3* db = database.db;
    // The database is read where it is, never written.
    if (sqlite3_deserialize(db, "main", reinterpret_cast<unsigned char*>(collection.data()),
                            static_cast<sqlite3_int64>(collection.size()),
                            static_cast<sqlite3_int64>(collection.size()),
                            SQLITE_DESERIALIZE_READONLY) != SQLITE_OK)
        throw packageError(sqlite3_errmsg(db));
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, static_cast<int>(kMaxCollectionBytes / 4));
    sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, 1 << 16);
    sqlite3_limit(db, SQLITE_LIMIT_EXPR_DEPTH, 100);
    sqlite3_limit(db, SQLITE_LIMIT_COMPOUND_SELECT, 50);
    sqlite3_limit(db, SQLITE_LIMIT_TRIGGER_DEPTH, 1);
    sqlite3_exec(db, "PRAGMA trusted_schema=OFF; PRAGMA cell_size_check=ON;", nullptr, nullptr,
                 nullptr);
    // Reading a note of n bytes costs fewer than n steps: four steps a byte
    // of the database, and two million more, read any real collection.
    std::uint64_t budget = collection.size() * 4 / 1000 + 2000;
    sqlite3_progress_handler(db, 1000, &stopWhenSpent, &budget);

    std::string out = "#separator:tab\n#html:true\n";
    Statement notes;
    if (sqlite3_prepare_v2(db, "SELECT flds, mid FROM notes ORDER BY id", -1, &notes.stmt,
                           nullptr) != SQLITE_OK)
        throw packageError(sqlite3_errmsg(db));
    bool first = true;
    std::string body;
    sqlite3_int64 notetype = 0;
    for (;;) {
        const int step = sqlite3_step(notes.stmt);
        if (step == SQLITE_DONE) break;
        if (step == SQLITE_INTERRUPT) throw packageError(msg::kPackageTooSlow);
        if (step != SQLITE_ROW) throw packageError(sqlite3_errmsg(db));
        const auto* text = sqlite3_column_text(notes.stmt, 0);
        const int length = sqlite3_column_bytes(notes.stmt, 0);
        if (first) notetype = sqlite3_column_int64(notes.stmt, 1);
        first = false;
        appendNote(body, std::string_view(reinterpret_cast<const char*>(text),
                                          static_cast<std::size_t>(length)));
        if (body.size() > collection.size() + (1u << 20)) throw packageError(msg::kNotesTooLong);
    }
    if (first) return out;
    // The names of the first note's fields: a table of their own in newer
    // Anki, the note type's JSON in the legacy collection; TAB in a name
    // becomes a blank. A collection that has neither, or JSON that is no
    // JSON, names no columns.
    for (const char* query :
         {"SELECT name FROM fields WHERE ntid = ?1 ORDER BY ord",
          "SELECT json_extract(value, '$.name') FROM col, json_each(col.models, '$.\"' || ?1 || "
          "'\".flds') ORDER BY json_extract(value, '$.ord')"}) {
        Statement fields;
        if (sqlite3_prepare_v2(db, query, -1, &fields.stmt, nullptr) != SQLITE_OK) continue;
        sqlite3_bind_int64(fields.stmt, 1, notetype);
        std::string names;
        int count = 0;
        while (sqlite3_step(fields.stmt) == SQLITE_ROW && count < 100) {
            std::string name(reinterpret_cast<const char*>(sqlite3_column_text(fields.stmt, 0)),
                             static_cast<std::size_t>(sqlite3_column_bytes(fields.stmt, 0)));
            for (char& ch : name)
                if (ch == '\t' || ch == '\r' || ch == '\n') ch = ' ';
            names += (count++ ? "\t" : "") + name;
        }
        if (count > 0) {
            out += "#columns:" + names + "\n";
            break;
        }
    }
    // The kind of base our export names in its note type.
    Statement kind;
    if (sqlite3_prepare_v2(
            db, "SELECT json_extract(models, '$.\"' || ?1 || '\".questionBase') FROM col", -1,
            &kind.stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_int64(kind.stmt, 1, notetype);
        if (sqlite3_step(kind.stmt) == SQLITE_ROW && sqlite3_column_text(kind.stmt, 0)) {
            const std::string_view value(
                reinterpret_cast<const char*>(sqlite3_column_text(kind.stmt, 0)));
            if (value == kBaseWords || value == kBaseSentences)
                out += "#base:" + std::string(value) + "\n";
        }
    }
    return out + body;
}

// --- SHA-1, for the checksum a note keeps of its first field ------------

std::array<std::uint8_t, 20> sha1(std::string_view data) {
    std::uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    std::string m(data);
    const std::uint64_t bits = static_cast<std::uint64_t>(data.size()) * 8;
    m += '\x80';
    while (m.size() % 64 != 56)
        m += '\0';
    for (int i = 7; i >= 0; --i)
        m += static_cast<char>((bits >> (i * 8)) & 0xFF);
    const auto rotl = [](std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); };
    for (std::size_t chunk = 0; chunk < m.size(); chunk += 64) {
        std::uint32_t w[80];
        for (int i = 0; i < 16; ++i)
            w[i] =
                static_cast<std::uint32_t>(static_cast<unsigned char>(m[chunk + 4 * i])) << 24 |
                static_cast<std::uint32_t>(static_cast<unsigned char>(m[chunk + 4 * i + 1])) << 16 |
                static_cast<std::uint32_t>(static_cast<unsigned char>(m[chunk + 4 * i + 2])) << 8 |
                static_cast<std::uint32_t>(static_cast<unsigned char>(m[chunk + 4 * i + 3]));
        for (int i = 16; i < 80; ++i)
            w[i] = rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
        for (int i = 0; i < 80; ++i) {
            std::uint32_t f, k;
            if (i < 20) {
                f = (b & c) | (~b & d);
                k = 0x5A827999;
            } else if (i < 40) {
                f = b ^ c ^ d;
                k = 0x6ED9EBA1;
            } else if (i < 60) {
                f = (b & c) | (b & d) | (c & d);
                k = 0x8F1BBCDC;
            } else {
                f = b ^ c ^ d;
                k = 0xCA62C1D6;
            }
            const std::uint32_t t = rotl(a, 5) + f + e + k + w[i];
            e = d;
            d = c;
            c = rotl(b, 30);
            b = a;
            a = t;
        }
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
        h[4] += e;
    }
    std::array<std::uint8_t, 20> out{};
    for (int i = 0; i < 20; ++i)
        out[static_cast<std::size_t>(i)] =
            static_cast<std::uint8_t>(h[i / 4] >> (24 - 8 * (i % 4)));
    return out;
}

// --- export --------------------------------------------------------------

std::string jsonString(std::string_view utf8) {
    std::string out = "\"";
    for (const char ch : utf8) {
        const auto b = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (b < 0x20) {
            static const char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[b >> 4];
            out += hex[b & 15];
        } else {
            out += ch;
        }
    }
    return out + '"';
}

void exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string why = error ? error : "sqlite";
        sqlite3_free(error);
        throw ImportError(why);
    }
}

constexpr const char* kSchema = R"(
CREATE TABLE col (id integer primary key, crt integer not null, mod integer not null,
  scm integer not null, ver integer not null, dty integer not null, usn integer not null,
  ls integer not null, conf text not null, models text not null, decks text not null,
  dconf text not null, tags text not null);
CREATE TABLE notes (id integer primary key, guid text not null, mid integer not null,
  mod integer not null, usn integer not null, tags text not null, flds text not null,
  sfld integer not null, csum integer not null, flags integer not null, data text not null);
CREATE TABLE cards (id integer primary key, nid integer not null, did integer not null,
  ord integer not null, mod integer not null, usn integer not null, type integer not null,
  queue integer not null, due integer not null, ivl integer not null, factor integer not null,
  reps integer not null, lapses integer not null, left integer not null, odue integer not null,
  odid integer not null, flags integer not null, data text not null);
CREATE TABLE revlog (id integer primary key, cid integer not null, usn integer not null,
  ease integer not null, ivl integer not null, lastIvl integer not null,
  factor integer not null, time integer not null, type integer not null);
CREATE TABLE graves (usn integer not null, oid integer not null, type integer not null);
CREATE INDEX ix_notes_usn on notes (usn);
CREATE INDEX ix_cards_usn on cards (usn);
CREATE INDEX ix_revlog_usn on revlog (usn);
CREATE INDEX ix_cards_nid on cards (nid);
CREATE INDEX ix_cards_sched on cards (did, queue, due);
CREATE INDEX ix_revlog_cid on revlog (cid);
CREATE INDEX ix_notes_csum on notes (csum);
)";

// A field's text as HTML.
std::string htmlField(std::string_view cp1251) {
    return escapeMarkup(base::cp1251ToUtf8(cp1251), kTextSpecials);
}

// A note's guid: Anki wants one unique in the collection, of printable characters.
std::string guidOf(std::uint64_t value) {
    static const char digits[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!#$"
                                 "%&()*+,-./:;<=>?@[]^_`{|}~";
    std::string out;
    do {
        out += digits[value % 91];
        value /= 91;
    } while (value);
    return out;
}

std::string zipOf(const std::string& collection) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!target) throw std::bad_alloc();
    zip_t* zip = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    if (!zip) {
        zip_source_free(target);
        throw ImportError(zip_error_strerror(&error));
    }
    zip_source_keep(target);
    const auto add = [&](const char* name, const std::string& bytes) {
        zip_source_t* s = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
        if (!s || zip_file_add(zip, name, s, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(s);
            throw ImportError(zip_strerror(zip));
        }
    };
    static const std::string media = "{}";
    try {
        add("collection.anki2", collection);
        add("media", media);
    } catch (...) {
        zip_discard(zip);
        zip_source_free(target);
        throw;
    }
    if (zip_close(zip) < 0) {
        const std::string why = zip_strerror(zip);
        zip_discard(zip);
        zip_source_free(target);
        throw ImportError(why);
    }
    std::string out;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(target, &st) == 0 && zip_source_open(target) == 0) {
        out.resize(static_cast<std::size_t>(st.size));
        const zip_int64_t got = zip_source_read(target, out.data(), st.size);
        out.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
        zip_source_close(target);
    }
    zip_source_free(target);
    return out;
}

} // namespace

bool looksLikeZip(std::string_view bytes) {
    return bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4);
}

std::string apkgNotesText(std::string_view package) {
    if (!looksLikeZip(package)) throw packageError(msg::kNoZip);
    const Zip zip = openZip(package);
    const std::size_t limit =
        std::min(kMaxCollectionBytes, package.size() * kMaxPackageRatio + (1u << 20));
    for (const char* name : {"collection.anki21b", "collection.anki21", "collection.anki2"}) {
        const zip_int64_t index = zip_name_locate(zip.get(), name, 0);
        if (index < 0) continue;
        std::string collection = readEntry(zip.get(), index, limit);
        if (std::string_view(name) == "collection.anki21b") collection = unzstd(collection, limit);
        return notesOf(collection);
    }
    throw packageError(msg::kNoCollection);
}

std::string apkgBytes(const base::Grid& table, std::string_view deckName) {
    Database database;
    if (sqlite3_open_v2(":memory:", &database.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY,
                        nullptr) != SQLITE_OK)
        throw std::bad_alloc();
    sqlite3* db = database.db;
    exec(db, kSchema);
    const auto now = static_cast<std::int64_t>(std::time(nullptr));
    const std::int64_t ms = now * 1000;
    // Ids from the deck's name, so that a deck exported again is the same deck.
    const auto nameHash = sha1(deckName);
    std::int64_t salt = 0;
    for (int i = 0; i < 4; ++i)
        salt = salt << 8 | nameHash[static_cast<std::size_t>(i)];
    const std::int64_t deckId = 1'500'000'000'000 + (salt % 100'000'000'000);
    const std::int64_t modelId = deckId + 1;
    const std::string did = std::to_string(deckId), mid = std::to_string(modelId);
    const std::string t = std::to_string(now);
    const std::string models =
        "{\"" + mid + "\":{\"id\":" + mid + ",\"name\":\"Torvik\",\"type\":0,\"mod\":" + t +
        ",\"usn\":-1,\"sortf\":0,\"did\":" + did +
        ",\"tmpls\":[{\"name\":\"Card 1\",\"ord\":0,\"qfmt\":\"{{English}}\","
        "\"afmt\":\"{{FrontSide}}<hr id=answer>{{Bulgarian}}<br>{{Transcription}}\","
        "\"did\":null,\"bqfmt\":\"\",\"bafmt\":\"\"}],"
        "\"flds\":[{\"name\":\"English\",\"ord\":0,\"sticky\":false,\"rtl\":false,"
        "\"font\":\"Arial\",\"size\":20,\"media\":[]},"
        "{\"name\":\"Bulgarian\",\"ord\":1,\"sticky\":false,\"rtl\":false,"
        "\"font\":\"Arial\",\"size\":20,\"media\":[]},"
        "{\"name\":\"Transcription\",\"ord\":2,\"sticky\":false,\"rtl\":false,"
        "\"font\":\"Arial\",\"size\":20,\"media\":[]},"
        "{\"name\":\"English counter\",\"ord\":3,\"sticky\":false,\"rtl\":false,"
        "\"font\":\"Arial\",\"size\":20,\"media\":[]},"
        "{\"name\":\"Bulgarian counter\",\"ord\":4,\"sticky\":false,\"rtl\":false,"
        "\"font\":\"Arial\",\"size\":20,\"media\":[]}],"
        "\"css\":\".card {font-family: arial; font-size: 20px; text-align: center;}\","
        "\"latexPre\":\"\\\\documentclass[12pt]{article}\\n\\\\special{papersize=3in,5in}\\n"
        "\\\\usepackage[utf8]{inputenc}\\n\\\\usepackage{amssymb,amsmath}\\n"
        "\\\\pagestyle{empty}\\n\\\\setlength{\\\\parindent}{0in}\\n\\\\begin{document}\\n\","
        "\"latexPost\":\"\\\\end{document}\",\"tags\":[],\"vers\":[],\"questionBase\":\"" +
        std::string(base::isWordListMarker(table, 1) ? kBaseWords : kBaseSentences) +
        "\","
        "\"req\":[[0,\"any\",[0]]]}}";
    const std::string deckJson =
        ",\"desc\":\"\",\"mod\":" + t +
        ",\"usn\":-1,\"collapsed\":false,\"browserCollapsed\":false,\"newToday\":[0,0],"
        "\"revToday\":[0,0],\"lrnToday\":[0,0],\"timeToday\":[0,0],\"conf\":1,\"dyn\":0,"
        "\"extendNew\":10,\"extendRev\":50}";
    const std::string decks = "{\"1\":{\"id\":1,\"name\":\"Default\"" + deckJson + ",\"" + did +
                              "\":{\"id\":" + did + ",\"name\":" + jsonString(deckName) + deckJson +
                              "}";
    const std::string dconf =
        "{\"1\":{\"id\":1,\"name\":\"Default\",\"mod\":0,\"usn\":0,\"maxTaken\":60,"
        "\"autoplay\":true,\"timer\":0,\"replayq\":true,\"dyn\":false,"
        "\"new\":{\"delays\":[1,10],\"ints\":[1,4,7],\"initialFactor\":2500,\"order\":1,"
        "\"perDay\":20,\"bury\":true,\"separate\":true},"
        "\"rev\":{\"perDay\":200,\"ease4\":1.3,\"fuzz\":0.05,\"ivlFct\":1,\"maxIvl\":36500,"
        "\"minSpace\":1,\"bury\":true,\"hardFactor\":1.2},"
        "\"lapse\":{\"delays\":[10],\"mult\":0,\"minInt\":1,\"leechFails\":8,\"leechAction\":0}}}";
    const std::string conf =
        "{\"nextPos\":1,\"estTimes\":true,\"activeDecks\":[1],\"sortType\":\"noteFld\","
        "\"timeLim\":0,\"sortBackwards\":false,\"addToCur\":true,\"curDeck\":1,\"newBury\":true,"
        "\"newSpread\":0,\"dueCounts\":true,\"curModel\":\"" +
        mid + "\",\"collapseTime\":1200}";
    {
        Statement col;
        sqlite3_prepare_v2(db, "INSERT INTO col VALUES (1, ?, ?, ?, 11, 0, 0, 0, ?, ?, ?, ?, '{}')",
                           -1, &col.stmt, nullptr);
        sqlite3_bind_int64(col.stmt, 1, now - now % 86400);
        sqlite3_bind_int64(col.stmt, 2, ms);
        sqlite3_bind_int64(col.stmt, 3, ms);
        sqlite3_bind_text(col.stmt, 4, conf.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(col.stmt, 5, models.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(col.stmt, 6, decks.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(col.stmt, 7, dconf.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(col.stmt) != SQLITE_DONE) throw ImportError(sqlite3_errmsg(db));
    }
    exec(db, "BEGIN");
    Statement note, card;
    sqlite3_prepare_v2(db, "INSERT INTO notes VALUES (?, ?, ?, ?, -1, '', ?, ?, ?, 0, '')", -1,
                       &note.stmt, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO cards VALUES (?, ?, ?, 0, ?, -1, 0, 0, ?, 0, 0, 0, 0, 0, 0, "
                       "0, 0, '')",
                       -1, &card.stmt, nullptr);
    int n = 0;
    for (int r = 1; r < table.rowCount(); ++r) {
        if (!isExportedRow(table, r)) continue;
        ++n;
        const std::string english = htmlField(table.field(base::kEnglishCol, r));
        std::string fields = english;
        for (const int col : {base::kBulgarianCol, base::kTranscriptionCol,
                              base::kEnglishCounterCol, base::kBulgarianCounterCol})
            fields += '\x1f' + htmlField(table.field(col, r));
        const std::string sortField = base::cp1251ToUtf8(table.field(base::kEnglishCol, r));
        const auto digest = sha1(sortField);
        const std::int64_t checksum = static_cast<std::int64_t>(digest[0]) << 24 | digest[1] << 16 |
                                      digest[2] << 8 | digest[3];
        const std::int64_t noteId = ms + n, cardId = ms + n;
        const std::string guid =
            guidOf(static_cast<std::uint64_t>(deckId) * 1000003u + static_cast<std::uint64_t>(n));
        sqlite3_reset(note.stmt);
        sqlite3_bind_int64(note.stmt, 1, noteId);
        sqlite3_bind_text(note.stmt, 2, guid.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(note.stmt, 3, modelId);
        sqlite3_bind_int64(note.stmt, 4, now);
        sqlite3_bind_text(note.stmt, 5, fields.c_str(), static_cast<int>(fields.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_text(note.stmt, 6, sortField.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(note.stmt, 7, checksum);
        if (sqlite3_step(note.stmt) != SQLITE_DONE) throw ImportError(sqlite3_errmsg(db));
        sqlite3_reset(card.stmt);
        sqlite3_bind_int64(card.stmt, 1, cardId);
        sqlite3_bind_int64(card.stmt, 2, noteId);
        sqlite3_bind_int64(card.stmt, 3, deckId);
        sqlite3_bind_int64(card.stmt, 4, now);
        sqlite3_bind_int64(card.stmt, 5, n);
        if (sqlite3_step(card.stmt) != SQLITE_DONE) throw ImportError(sqlite3_errmsg(db));
    }
    exec(db, "COMMIT");
    sqlite3_int64 size = 0;
    unsigned char* bytes = sqlite3_serialize(db, "main", &size, 0);
    if (!bytes) throw std::bad_alloc();
    const std::string collection(reinterpret_cast<const char*>(bytes),
                                 static_cast<std::size_t>(size));
    sqlite3_free(bytes);
    return zipOf(collection);
}

} // namespace tools
