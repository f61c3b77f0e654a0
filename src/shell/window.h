// The desktop window: GTK 3 with a WebKitGTK view that shows the stored page
// through the custom scheme vesprel://app/ and hands every request to the shell.
//
// Input: keys and clicks reach the page in the order they were typed (see
// shell/input_order.h).
//
// Closing: when the user closes the window, the page first handles the keys
// typed before the close (up to 10 s while it keeps up with them), then gets a
// last word: the shell calls `window.__vesprelBeforeClose()` if the page
// defines it (it may return a promise; its result is ignored) and waits for it
// up to 15 s, then lets WebKit close the view (the page's unload handlers run),
// then waits up to 5 s for commands still running, so the last autosave lands
// before the process ends.
#pragma once
#include <signal.h>

#include <functional>

#include "shell/shell.h"

namespace vc {

inline constexpr const char* kCloseHookName = "__vesprelBeforeClose";

// Starts GTK, creates the window "main" on the page, runs `setup` once before any
// request is served, and runs the event loop until the window has closed.
// With `automation` a WebDriver session may drive the window's view. A save
// dialog already in `shell.host` is kept (a stand-in under automation).
// Later starts on the same data folder knock on `raise_fd` (-1: none), and the
// window comes to the front; once it is closing it tells them so, and they wait
// for it to end. SIGTERM, SIGINT, SIGHUP and SIGQUIT close the window as its
// close button does, so a session's end keeps what the page still holds; one
// that came before (`stopped_before` set by then) ends the start with status 0.
// Returns the exit status; `error` receives the reason when GTK cannot start.
int run_window(Shell& shell, const std::function<void()>& setup, bool automation, int raise_fd,
               const volatile sig_atomic_t& stopped_before, std::string& error);

}  // namespace vc
