#include "exchange/ApkgWriter.h"

#include "base/Cp1251.h"
#include "base/QuestionBase.h"
#include "base/Text.h"
#include "exchange/ApkgSqlite.h"
#include "exchange/Error.h"
#include "exchange/Export.h"
#include "exchange/Import.h"
#include "tools/Markup.h"

#include <sqlite3.h>
#include <zip.h>

#include <array>
#include <cstdint>
#include <ctime>
#include <new>

namespace exchange {

namespace {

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
    if (apkgLibraries().sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string why = error ? error : "sqlite";
        apkgLibraries().sqlite3_free(error);
        throw Error(why);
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
    return tools::escapeMarkup(base::cp1251ToUtf8(cp1251), tools::kTextSpecials);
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
    apkgLibraries().zip_error_init(&error);
    zip_source_t* target = apkgLibraries().zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!target) throw std::bad_alloc();
    zip_t* zip = apkgLibraries().zip_open_from_source(target, ZIP_TRUNCATE, &error);
    if (!zip) {
        apkgLibraries().zip_source_free(target);
        throw Error(apkgLibraries().zip_error_strerror(&error));
    }
    apkgLibraries().zip_source_keep(target);
    const auto add = [&](const char* name, const std::string& bytes) {
        zip_source_t* s = apkgLibraries().zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
        if (!s ||
            apkgLibraries().zip_file_add(zip, name, s, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            apkgLibraries().zip_source_free(s);
            throw Error(apkgLibraries().zip_strerror(zip));
        }
    };
    static const std::string media = "{}";
    try {
        add("collection.anki2", collection);
        add("media", media);
    } catch (...) {
        apkgLibraries().zip_discard(zip);
        apkgLibraries().zip_source_free(target);
        throw;
    }
    if (apkgLibraries().zip_close(zip) < 0) {
        const std::string why = apkgLibraries().zip_strerror(zip);
        apkgLibraries().zip_discard(zip);
        apkgLibraries().zip_source_free(target);
        throw Error(why);
    }
    std::string out;
    zip_stat_t st;
    apkgLibraries().zip_stat_init(&st);
    if (apkgLibraries().zip_source_stat(target, &st) == 0 &&
        apkgLibraries().zip_source_open(target) == 0) {
        out.resize(static_cast<std::size_t>(st.size));
        const zip_int64_t got = apkgLibraries().zip_source_read(target, out.data(), st.size);
        out.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
        apkgLibraries().zip_source_close(target);
    }
    apkgLibraries().zip_source_free(target);
    return out;
}

} // namespace

std::string apkgBytes(const base::Grid& table, std::string_view deckName) {
    Database database;
    openInMemory(database);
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
        apkgLibraries().sqlite3_prepare_v2(
            db, "INSERT INTO col VALUES (1, ?, ?, ?, 11, 0, 0, 0, ?, ?, ?, ?, '{}')", -1, &col.stmt,
            nullptr);
        apkgLibraries().sqlite3_bind_int64(col.stmt, 1, now - now % 86400);
        apkgLibraries().sqlite3_bind_int64(col.stmt, 2, ms);
        apkgLibraries().sqlite3_bind_int64(col.stmt, 3, ms);
        apkgLibraries().sqlite3_bind_text(col.stmt, 4, conf.c_str(), -1, SQLITE_TRANSIENT);
        apkgLibraries().sqlite3_bind_text(col.stmt, 5, models.c_str(), -1, SQLITE_TRANSIENT);
        apkgLibraries().sqlite3_bind_text(col.stmt, 6, decks.c_str(), -1, SQLITE_TRANSIENT);
        apkgLibraries().sqlite3_bind_text(col.stmt, 7, dconf.c_str(), -1, SQLITE_TRANSIENT);
        if (apkgLibraries().sqlite3_step(col.stmt) != SQLITE_DONE)
            throw Error(apkgLibraries().sqlite3_errmsg(db));
    }
    exec(db, "BEGIN");
    Statement note, card;
    apkgLibraries().sqlite3_prepare_v2(
        db, "INSERT INTO notes VALUES (?, ?, ?, ?, -1, '', ?, ?, ?, 0, '')", -1, &note.stmt,
        nullptr);
    apkgLibraries().sqlite3_prepare_v2(
        db,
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
        apkgLibraries().sqlite3_reset(note.stmt);
        apkgLibraries().sqlite3_bind_int64(note.stmt, 1, noteId);
        apkgLibraries().sqlite3_bind_text(note.stmt, 2, guid.c_str(), -1, SQLITE_TRANSIENT);
        apkgLibraries().sqlite3_bind_int64(note.stmt, 3, modelId);
        apkgLibraries().sqlite3_bind_int64(note.stmt, 4, now);
        apkgLibraries().sqlite3_bind_text(note.stmt, 5, fields.c_str(),
                                          static_cast<int>(fields.size()), SQLITE_TRANSIENT);
        apkgLibraries().sqlite3_bind_text(note.stmt, 6, sortField.c_str(), -1, SQLITE_TRANSIENT);
        apkgLibraries().sqlite3_bind_int64(note.stmt, 7, checksum);
        if (apkgLibraries().sqlite3_step(note.stmt) != SQLITE_DONE)
            throw Error(apkgLibraries().sqlite3_errmsg(db));
        apkgLibraries().sqlite3_reset(card.stmt);
        apkgLibraries().sqlite3_bind_int64(card.stmt, 1, cardId);
        apkgLibraries().sqlite3_bind_int64(card.stmt, 2, noteId);
        apkgLibraries().sqlite3_bind_int64(card.stmt, 3, deckId);
        apkgLibraries().sqlite3_bind_int64(card.stmt, 4, now);
        apkgLibraries().sqlite3_bind_int64(card.stmt, 5, n);
        if (apkgLibraries().sqlite3_step(card.stmt) != SQLITE_DONE)
            throw Error(apkgLibraries().sqlite3_errmsg(db));
    }
    exec(db, "COMMIT");
    sqlite3_int64 size = 0;
    unsigned char* bytes = apkgLibraries().sqlite3_serialize(db, "main", &size, 0);
    if (!bytes) throw std::bad_alloc();
    const std::string collection(reinterpret_cast<const char*>(bytes),
                                 static_cast<std::size_t>(size));
    apkgLibraries().sqlite3_free(bytes);
    return zipOf(collection);
}

} // namespace exchange
