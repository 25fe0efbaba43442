#pragma once
// The functions of SQLite and libzip, which Anki's packages need, loaded when
// a package is first read or written: the two libraries and the cryptography
// library libzip pulls in cost every start-up more than a millisecond.
#include <sqlite3.h>
#include <zip.h>

namespace exchange {

#define EXCHANGE_SQLITE_FUNCTIONS(X)                                                               \
    X(sqlite3_bind_int64)                                                                          \
    X(sqlite3_bind_text)                                                                           \
    X(sqlite3_close)                                                                               \
    X(sqlite3_column_bytes)                                                                        \
    X(sqlite3_column_int64)                                                                        \
    X(sqlite3_column_text)                                                                         \
    X(sqlite3_deserialize)                                                                         \
    X(sqlite3_errmsg)                                                                              \
    X(sqlite3_exec)                                                                                \
    X(sqlite3_finalize)                                                                            \
    X(sqlite3_free)                                                                                \
    X(sqlite3_limit)                                                                               \
    X(sqlite3_open_v2)                                                                             \
    X(sqlite3_prepare_v2)                                                                          \
    X(sqlite3_progress_handler)                                                                    \
    X(sqlite3_reset)                                                                               \
    X(sqlite3_serialize)                                                                           \
    X(sqlite3_step)

#define EXCHANGE_ZIP_FUNCTIONS(X)                                                                  \
    X(zip_close)                                                                                   \
    X(zip_discard)                                                                                 \
    X(zip_error_fini)                                                                              \
    X(zip_error_init)                                                                              \
    X(zip_error_strerror)                                                                          \
    X(zip_fclose)                                                                                  \
    X(zip_file_add)                                                                                \
    X(zip_file_strerror)                                                                           \
    X(zip_fopen_index)                                                                             \
    X(zip_fread)                                                                                   \
    X(zip_name_locate)                                                                             \
    X(zip_open_from_source)                                                                        \
    X(zip_source_buffer)                                                                           \
    X(zip_source_buffer_create)                                                                    \
    X(zip_source_close)                                                                            \
    X(zip_source_free)                                                                             \
    X(zip_source_keep)                                                                             \
    X(zip_source_open)                                                                             \
    X(zip_source_read)                                                                             \
    X(zip_source_stat)                                                                             \
    X(zip_stat_init)                                                                               \
    X(zip_strerror)

// Each function under its own name, typed as its header declares it.
struct ApkgLibraries {
#define EXCHANGE_POINTER(name) decltype(&::name) name = nullptr;
    EXCHANGE_SQLITE_FUNCTIONS(EXCHANGE_POINTER)
    EXCHANGE_ZIP_FUNCTIONS(EXCHANGE_POINTER)
#undef EXCHANGE_POINTER
};

// Loaded on the first call; a library or function missing throws Error then
// and on every later call.
const ApkgLibraries& apkgLibraries();

} // namespace exchange
