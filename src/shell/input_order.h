// The order of the author's keys and clicks in the window.
//
// WebKitGTK hands key events and pointer events to the page through two queues
// that wait on the page apart: while the page is still working through keys, a
// click typed after them is handled first, and the keys land at the new caret or
// on the board (a Backspace meant for a note deletes the card just clicked).
// This module keeps the typed order across the two: a press of one kind goes to
// the page only once the page has reported handling every press of the other
// kind handed to it before; what comes after a held press waits behind it.
#pragma once
#include <webkit2/webkit2.h>

#include <functional>

namespace vc {

struct InputOrder;

// Watches the view's input and the page's reports, which reach the shell
// through `content`, the view's content manager. Lives as long as the process.
InputOrder* input_order_attach(WebKitWebView* view, WebKitUserContentManager* content);

// Runs `then` once the page has handled every key and click made so far, or
// after `wait_ms` at most. Runs it at once when nothing is waiting.
void input_order_after_input(InputOrder* order, guint wait_ms, std::function<void()> then);

}  // namespace vc
