#pragma once
// Every event handler runs inside this guard: a platform failure ends the
// handler and shows the error box; what the handler did before stays done.
#include "base/Errors.h"
#include "ui/Dialogs.h"
#include "ui/TextCodec.h"

#include <new>

namespace ui {

// Returns false when the handler failed.
template <typename F> bool guarded(F&& handler) {
    try {
        handler();
        return true;
    } catch (const base::PlatformError& e) {
        dialogs().error(toQt(base::errorBoxText(e.what())));
    } catch (const std::bad_alloc&) {
        dialogs().error(QStringLiteral("Out of memory."));
    }
    return false;
}

// A key handler inside the guard: true when it took the key.
template <typename F> bool guardedKey(F&& handler) {
    bool taken = false;
    guarded([&] { taken = handler(); });
    return taken;
}

} // namespace ui
