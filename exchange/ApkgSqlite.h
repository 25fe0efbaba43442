#pragma once
// The SQLite handles that Anki's package reader and writer close when they
// go out of scope. A handle is set only once the libraries are loaded.
#include "exchange/ApkgLibraries.h"

#include <new>

namespace exchange {

struct Database {
    sqlite3* db = nullptr;
    ~Database() {
        if (db) apkgLibraries().sqlite3_close(db);
    }
};

// An empty database in memory, for a package's collection to be read into
// or written in; only a lack of memory keeps one from opening.
inline void openInMemory(Database& database) {
    if (apkgLibraries().sqlite3_open_v2(":memory:", &database.db,
                                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY,
                                        nullptr) != SQLITE_OK)
        throw std::bad_alloc();
}

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() {
        if (stmt) apkgLibraries().sqlite3_finalize(stmt);
    }
};

} // namespace exchange
