#pragma once
// The SQLite handles that Anki's package reader and writer close when they
// go out of scope. A handle is set only once the libraries are loaded.
#include "exchange/ApkgLibraries.h"

namespace exchange {

struct Database {
    sqlite3* db = nullptr;
    ~Database() {
        if (db) apkgLibraries().sqlite3_close(db);
    }
};

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() {
        if (stmt) apkgLibraries().sqlite3_finalize(stmt);
    }
};

} // namespace exchange
