#pragma once
// The SQLite handles that Anki's package reader and writer close when they
// go out of scope.
#include <sqlite3.h>

namespace exchange {

struct Database {
    sqlite3* db = nullptr;
    ~Database() { sqlite3_close(db); }
};

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

} // namespace exchange
