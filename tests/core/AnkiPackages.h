#pragma once
// The parts of Anki's packages, made in a test: an SQLite database from its
// statements, a ZIP of named entries, a zstd frame.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <zip.h>
#include <zstd.h>

#include <string>
#include <utility>
#include <vector>

namespace testutil {

// An SQLite database made by the statements, as its file's bytes.
inline std::string sqliteDatabase(const std::string& sql) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
    sqlite3_int64 size = 0;
    unsigned char* bytes = sqlite3_serialize(db, "main", &size, 0);
    std::string out(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
    sqlite3_free(bytes);
    sqlite3_close(db);
    return out;
}

// A ZIP of the named entries, deflated or stored.
inline std::string zipOf(const std::vector<std::pair<std::string, std::string>>& entries,
                         bool deflate = true) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* zip = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    zip_source_keep(target);
    for (const auto& [name, bytes] : entries) {
        zip_source_t* s = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
        const zip_int64_t index = zip_file_add(zip, name.c_str(), s, ZIP_FL_OVERWRITE);
        zip_set_file_compression(zip, static_cast<zip_uint64_t>(index),
                                 deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 9);
    }
    EXPECT_EQ(zip_close(zip), 0);
    zip_stat_t st;
    zip_source_stat(target, &st);
    zip_source_open(target);
    std::string out(static_cast<std::size_t>(st.size), '\0');
    zip_source_read(target, out.data(), st.size);
    zip_source_close(target);
    zip_source_free(target);
    return out;
}

inline std::string zstdOf(const std::string& bytes, int level = 3) {
    std::string out(ZSTD_compressBound(bytes.size()), '\0');
    out.resize(ZSTD_compress(out.data(), out.size(), bytes.data(), bytes.size(), level));
    return out;
}

} // namespace testutil
