#include "exchange/ApkgReader.h"

#include "base/Messages.h"
#include "base/Text.h"
#include "exchange/ApkgSqlite.h"
#include "exchange/Error.h"
#include "exchange/Import.h"

#include <sqlite3.h>
#include <zip.h>
#include <zstd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <new>

namespace exchange {

namespace {

Error packageError(std::string_view why) {
    return Error(base::fillIn(msg::kBadPackage, {why}));
}

// --- ZIP ---------------------------------------------------------------

struct ZipCloser {
    void operator()(zip_t* zip) const { apkgLibraries().zip_discard(zip); }
};
using Zip = std::unique_ptr<zip_t, ZipCloser>;

Zip openZip(std::string_view bytes) {
    zip_error_t error;
    apkgLibraries().zip_error_init(&error);
    zip_source_t* source =
        apkgLibraries().zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) throw packageError(apkgLibraries().zip_error_strerror(&error));
    zip_t* zip = apkgLibraries().zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!zip) {
        apkgLibraries().zip_source_free(source);
        const std::string why = apkgLibraries().zip_error_strerror(&error);
        apkgLibraries().zip_error_fini(&error);
        throw packageError(why);
    }
    return Zip(zip);
}

// The entry's bytes, read no further than `limit`: its stated size is not
// trusted.
std::string readEntry(zip_t* zip, zip_int64_t index, std::size_t limit) {
    zip_file_t* file = apkgLibraries().zip_fopen_index(zip, static_cast<zip_uint64_t>(index), 0);
    if (!file) throw packageError(apkgLibraries().zip_strerror(zip));
    std::string out;
    std::array<char, 1 << 16> chunk;
    for (;;) {
        const zip_int64_t got = apkgLibraries().zip_fread(file, chunk.data(), chunk.size());
        if (got < 0) {
            const std::string why = apkgLibraries().zip_file_strerror(file);
            apkgLibraries().zip_fclose(file);
            throw packageError(why);
        }
        if (got == 0) break;
        if (out.size() + static_cast<std::size_t>(got) > limit) {
            apkgLibraries().zip_fclose(file);
            throw Error(base::fillIn(msg::kPackageTooLarge,
                                     {std::to_string((limit + (1u << 20) - 1) >> 20)}));
        }
        out.append(chunk.data(), static_cast<std::size_t>(got));
    }
    apkgLibraries().zip_fclose(file);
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
            throw Error(base::fillIn(msg::kPackageTooLarge,
                                     {std::to_string((limit + (1u << 20) - 1) >> 20)}));
        out.append(chunk.data(), o.pos);
        if (in.pos == in.size && o.pos == 0 && last != 0) throw packageError("zstd");
    }
    return out;
}

// --- SQLite ------------------------------------------------------------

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
    openInMemory(database);
    sqlite3* db = database.db;
    // The database is read where it is, never written.
    if (apkgLibraries().sqlite3_deserialize(db, "main",
                                            reinterpret_cast<unsigned char*>(collection.data()),
                                            static_cast<sqlite3_int64>(collection.size()),
                                            static_cast<sqlite3_int64>(collection.size()),
                                            SQLITE_DESERIALIZE_READONLY) != SQLITE_OK)
        throw packageError(apkgLibraries().sqlite3_errmsg(db));
    apkgLibraries().sqlite3_limit(db, SQLITE_LIMIT_LENGTH,
                                  static_cast<int>(kMaxCollectionBytes / 4));
    apkgLibraries().sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, 1 << 16);
    apkgLibraries().sqlite3_limit(db, SQLITE_LIMIT_EXPR_DEPTH, 100);
    apkgLibraries().sqlite3_limit(db, SQLITE_LIMIT_COMPOUND_SELECT, 50);
    apkgLibraries().sqlite3_limit(db, SQLITE_LIMIT_TRIGGER_DEPTH, 1);
    apkgLibraries().sqlite3_exec(db, "PRAGMA trusted_schema=OFF; PRAGMA cell_size_check=ON;",
                                 nullptr, nullptr, nullptr);
    // Reading a note of n bytes costs fewer than n steps: four steps a byte
    // of the database, and two million more, read any real collection.
    std::uint64_t budget = collection.size() * 4 / 1000 + 2000;
    apkgLibraries().sqlite3_progress_handler(db, 1000, &stopWhenSpent, &budget);

    std::string out = "#separator:tab\n#html:true\n";
    Statement notes;
    if (apkgLibraries().sqlite3_prepare_v2(db, "SELECT flds, mid FROM notes ORDER BY id", -1,
                                           &notes.stmt, nullptr) != SQLITE_OK)
        throw packageError(apkgLibraries().sqlite3_errmsg(db));
    bool first = true;
    std::string body;
    sqlite3_int64 notetype = 0;
    for (;;) {
        const int step = apkgLibraries().sqlite3_step(notes.stmt);
        if (step == SQLITE_DONE) break;
        if (step == SQLITE_INTERRUPT) throw packageError(msg::kPackageTooSlow);
        if (step != SQLITE_ROW) throw packageError(apkgLibraries().sqlite3_errmsg(db));
        const auto* text = apkgLibraries().sqlite3_column_text(notes.stmt, 0);
        const int length = apkgLibraries().sqlite3_column_bytes(notes.stmt, 0);
        if (first) notetype = apkgLibraries().sqlite3_column_int64(notes.stmt, 1);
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
        if (apkgLibraries().sqlite3_prepare_v2(db, query, -1, &fields.stmt, nullptr) != SQLITE_OK)
            continue;
        apkgLibraries().sqlite3_bind_int64(fields.stmt, 1, notetype);
        std::string names;
        int count = 0;
        while (apkgLibraries().sqlite3_step(fields.stmt) == SQLITE_ROW && count < 100) {
            std::string name(
                reinterpret_cast<const char*>(apkgLibraries().sqlite3_column_text(fields.stmt, 0)),
                static_cast<std::size_t>(apkgLibraries().sqlite3_column_bytes(fields.stmt, 0)));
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
    if (apkgLibraries().sqlite3_prepare_v2(
            db, "SELECT json_extract(models, '$.\"' || ?1 || '\".questionBase') FROM col", -1,
            &kind.stmt, nullptr) == SQLITE_OK) {
        apkgLibraries().sqlite3_bind_int64(kind.stmt, 1, notetype);
        if (apkgLibraries().sqlite3_step(kind.stmt) == SQLITE_ROW &&
            apkgLibraries().sqlite3_column_text(kind.stmt, 0)) {
            const std::string_view value(
                reinterpret_cast<const char*>(apkgLibraries().sqlite3_column_text(kind.stmt, 0)));
            if (value == kBaseWords || value == kBaseSentences)
                out += "#base:" + std::string(value) + "\n";
        }
    }
    return out + body;
}

} // namespace

bool looksLikeZip(std::string_view bytes) {
    return bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4);
}

bool zipHolds(std::string_view bytes, const char* name) {
    if (!looksLikeZip(bytes)) return false;
    try {
        const Zip zip = openZip(bytes);
        return apkgLibraries().zip_name_locate(zip.get(), name, 0) >= 0;
    } catch (const Error&) {
        return false;
    }
}

std::string apkgNotesText(std::string_view package) {
    if (!looksLikeZip(package)) throw packageError(msg::kNoZip);
    const Zip zip = openZip(package);
    const std::size_t limit =
        std::min(kMaxCollectionBytes, package.size() * kMaxPackageRatio + (1u << 20));
    for (const char* name : {"collection.anki21b", "collection.anki21", "collection.anki2"}) {
        const zip_int64_t index = apkgLibraries().zip_name_locate(zip.get(), name, 0);
        if (index < 0) continue;
        std::string collection = readEntry(zip.get(), index, limit);
        if (std::string_view(name) == "collection.anki21b") collection = unzstd(collection, limit);
        return notesOf(collection);
    }
    throw packageError(msg::kNoCollection);
}

} // namespace exchange
