#include "exchange/ApkgLibraries.h"

#include "base/Messages.h"
#include "base/Text.h"
#include "exchange/Error.h"
#include "tools/SharedLibrary.h"

#include <string>

namespace exchange {

namespace {

struct Loaded {
    ApkgLibraries functions;
    std::string error; // empty once every function is there
};

// Opens `soname` and hands it to `each`, which resolves its functions: the
// message of what is missing, or nothing.
template <typename Each> std::string load(const char* soname, Each&& each) {
    tools::SharedLibrary library(soname);
    if (each(library)) return {};
    return base::fillIn(msg::kMissingLibrary, {soname, library.error()});
}

} // namespace

const ApkgLibraries& apkgLibraries() {
    static const Loaded loaded = [] {
        Loaded l;
        ApkgLibraries& f = l.functions;
#define EXCHANGE_RESOLVE(name) &&library.resolve(f.name, #name)
        l.error = load("libsqlite3.so.0", [&](tools::SharedLibrary& library) {
            return true EXCHANGE_SQLITE_FUNCTIONS(EXCHANGE_RESOLVE);
        });
        if (l.error.empty())
            l.error = load("libzip.so.4", [&](tools::SharedLibrary& library) {
                return true EXCHANGE_ZIP_FUNCTIONS(EXCHANGE_RESOLVE);
            });
#undef EXCHANGE_RESOLVE
        return l;
    }();
    if (!loaded.error.empty()) throw Error(loaded.error);
    return loaded.functions;
}

} // namespace exchange
