#pragma once
// Every event handler runs inside this guard: a platform failure ends the
// handler and shows the error box; what the handler did before stays done.
#include "base/Errors.h"
#include "base/Messages.h"
#include "ui/Dialogs.h"
#include "ui/TextCodec.h"

#include <QChar>

#include <new>
#include <utility>

namespace ui {

// Returns false when the handler failed.
template <typename F> bool guarded(F&& handler) {
    try {
        handler();
        return true;
    } catch (const base::PlatformError& e) {
        dialogs().error(toQt(base::errorBoxText(e.what())));
    } catch (const std::bad_alloc&) {
        dialogs().error(qs(msg::kOutOfMemory));
    }
    return false;
}

// A key handler inside the guard: true when it took the key.
template <typename F> bool guardedKey(F&& handler) {
    bool taken = false;
    guarded([&] { taken = handler(); });
    return taken;
}

// The one way a window connects its handlers: the callable to connect to a
// signal or to put into an edit box's hook, running the handler in the guard.
template <typename Form> auto guardedHandler(Form* form, void (Form::*handler)()) {
    return [form, handler] { guarded([&] { (form->*handler)(); }); };
}
// A key handler: the callable gives back whether the handler took the key.
template <typename Form> auto guardedHandler(Form* form, bool (Form::*handler)(QChar)) {
    return [form, handler](QChar key) { return guardedKey([&] { return (form->*handler)(key); }); };
}

// Runs `restore` when the scope is left, on a return and on a failure alike.
template <typename F> class [[nodiscard]] ScopeExit {
public:
    explicit ScopeExit(F restore) : restore_(std::move(restore)) {}
    ~ScopeExit() { restore_(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    F restore_;
};

} // namespace ui
