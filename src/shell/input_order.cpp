#include "shell/input_order.h"

#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vc {
namespace {

// The page reports each key and each click it has handled (ui/shell/inputOrder.ts),
// first thing in the event. A report leaves during the event, so it reaches the
// shell ahead of WebKit's own note that the event is done, and so ahead of the
// next event WebKit hands over from the same queue. "wait" says that the page
// is holding reports back on purpose (keys for an editor on its way).
constexpr const char* kReportName = "vesprelInput";

// A page that stops reporting (keys typed while the page was loading) must not
// freeze the window: after this long with no report the page is asked whether it
// is still holding keys back. A page busy for longer (one CPU, a heavy render)
// answers only after the input WebKit sent it before the question, and WebKit
// sends each lane's next event once the page is done with the one before: only
// answers in a row that it holds nothing, with no report since each question,
// mean the reports are lost. Then what waits goes on in its order, as it would
// without this rule.
constexpr gint64 kStallUs = 5000000;
constexpr int kQuietAnswers = 8;
constexpr const char* kHoldingQuestion = "window.vesprelInputHeld?.() === true";
constexpr guint kTickMs = 50;

enum Lane { kKeys = 0, kPointer = 1, kNoLane = 2 };

struct Count {
  guint64 handed = 0;
  guint64 handled = 0;
  bool behind() const { return handled < handed; }
};

struct Waiter {
  guint64 typed[2];  // handled keys and clicks that satisfy it
  gint64 deadline;
  std::function<void()> then;
};

bool is_press(GdkEventType t) { return t == GDK_BUTTON_PRESS || t == GDK_2BUTTON_PRESS || t == GDK_3BUTTON_PRESS; }

constexpr guint kButtonsMask = GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK;

// The lane whose reports an event is counted in: a key press (one keydown), or
// the release that lets go of the last mouse button (one pointerup; a release
// while another button stays down gives none).
Lane counted_in(const GdkEvent* e) {
  if (e->type == GDK_KEY_PRESS) return kKeys;
  if (e->type != GDK_BUTTON_RELEASE || e->button.button < 1 || e->button.button > 3) return kNoLane;
  guint own = GDK_BUTTON1_MASK << (e->button.button - 1);
  return (e->button.state & kButtonsMask & ~own) == 0 ? kPointer : kNoLane;
}

// The lane an event waits for: a key waits for the clicks before it, a click
// for the keys before it. Moves and scrolls wait only behind what is held.
Lane waits_for(const GdkEvent* e) {
  if (e->type == GDK_KEY_PRESS) return kPointer;
  if (is_press(e->type) || e->type == GDK_BUTTON_RELEASE) return kKeys;
  return kNoLane;
}

}  // namespace

// A key event as X stamped it: WebKit sends a key the page left alone back
// through GTK (for the window's own shortcuts), and that second pass is no new key.
struct KeyStamp {
  GdkEventType type;
  guint32 time;
  guint16 keycode;
  bool operator==(const KeyStamp&) const = default;
};

struct InputOrder {
  WebKitWebView* view = nullptr;
  Count counts[2];
  std::deque<KeyStamp> passed;  // the key events handed to WebKit of late
  std::deque<GdkEvent*> held;   // copies, in the order they came
  std::vector<Waiter> waiters;
  bool replaying = false;
  bool gone = false;
  gint64 last_report = 0;
  gint64 asked_at = 0;  // 0: no question out
  int quiet_answers = 0;
  guint timer = 0;
};

namespace {

// WebKit sends a key back once the page is done with it: on a page far behind
// (seconds of keys queued up) that is long after the key was handed over and
// many keys later. Taken for a new key, it would be counted as one the page
// owes a report for, and held behind a click to reach the page a second time,
// after the click (a Backspace there deletes the card just clicked). So a key
// is known by its stamp for minutes by the X clock, within a bound.
constexpr gint32 kPassedKeptMs = 10 * 60 * 1000;
constexpr size_t kPassedMost = 8192;

bool is_key(const GdkEvent* e) { return e->type == GDK_KEY_PRESS || e->type == GDK_KEY_RELEASE; }

KeyStamp stamp_of(const GdkEvent* e) { return {e->type, e->key.time, e->key.hardware_keycode}; }

bool sent_back(const InputOrder* o, const GdkEvent* e) {
  // An event made without a time (GDK_CURRENT_TIME) cannot be told apart: it counts as new.
  if (!is_key(e) || e->key.time == 0) return false;
  KeyStamp s = stamp_of(e);
  for (const KeyStamp& p : o->passed)
    if (p == s) return true;
  return false;
}

// Counts an event WebKit is about to take.
void note_passed(InputOrder* o, const GdkEvent* e) {
  Lane lane = counted_in(e);
  if (lane != kNoLane) o->counts[lane].handed++;
  if (!is_key(e)) return;
  o->passed.push_back(stamp_of(e));
  // The difference is signed, so the X clock's wrap-around and a copy older
  // than the first kept stamp drop nothing.
  while (o->passed.size() > kPassedMost ||
         (e->key.time != 0 && gint32(e->key.time - o->passed.front().time) > kPassedKeptMs))
    o->passed.pop_front();
}

bool must_wait(const InputOrder* o, const GdkEvent* e) {
  Lane lane = waits_for(e);
  return lane != kNoLane && o->counts[lane].behind();
}

guint64 typed_in(const InputOrder* o, Lane lane) {
  guint64 n = o->counts[lane].handed;
  for (const GdkEvent* e : o->held)
    if (counted_in(e) == lane) n++;
  return n;
}

bool caught_up(const InputOrder* o, const guint64 (&typed)[2]) {
  return o->counts[kKeys].handled >= typed[kKeys] && o->counts[kPointer].handled >= typed[kPointer];
}

void hand_over(InputOrder* o, GdkEvent* e) {
  note_passed(o, e);
  o->replaying = true;
  gtk_widget_event(GTK_WIDGET(o->view), e);
  o->replaying = false;
}

// WebKit takes a plain press that a double (or triple) press follows as part
// of it, looking at the display's next event; held, the two are ours to join.
bool joined_to_next(const InputOrder* o, const GdkEvent* e) {
  return e->type == GDK_BUTTON_PRESS && o->held.size() > 1 &&
         (o->held[1]->type == GDK_2BUTTON_PRESS || o->held[1]->type == GDK_3BUTTON_PRESS);
}

void release_held(InputOrder* o, bool all) {
  while (!o->held.empty() && !o->gone) {
    GdkEvent* e = o->held.front();
    if (!all && must_wait(o, e)) break;
    bool skip = joined_to_next(o, e);
    o->held.pop_front();
    if (!skip) hand_over(o, e);
    gdk_event_free(e);
  }
}

void run_waiters(InputOrder* o, bool all) {
  gint64 now = g_get_monotonic_time();
  std::vector<std::function<void()>> ready;
  for (auto it = o->waiters.begin(); it != o->waiters.end();) {
    if (all || caught_up(o, it->typed) || now >= it->deadline) {
      ready.push_back(std::move(it->then));
      it = o->waiters.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& then : ready) then();
}

bool waiting(const InputOrder* o) { return !o->held.empty() || !o->waiters.empty(); }

void give_up_waiting(InputOrder* o) {
  for (Count& c : o->counts) c.handled = c.handed;
  release_held(o, true);
  run_waiters(o, true);
}

void on_holding_answer(GObject* view, GAsyncResult* result, gpointer data) {
  auto* o = static_cast<InputOrder*>(data);
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
  bool holding = value && jsc_value_is_boolean(value) && jsc_value_to_boolean(value);
  if (value) g_object_unref(value);
  g_clear_error(&error);
  gint64 asked = o->asked_at;
  o->asked_at = 0;
  if (o->gone) return;
  if (holding) o->last_report = g_get_monotonic_time();
  if (holding || o->last_report >= asked) {
    o->quiet_answers = 0;
  } else if (++o->quiet_answers >= kQuietAnswers) {
    o->quiet_answers = 0;
    give_up_waiting(o);
  }
}

void ask_if_holding(InputOrder* o) {
  o->asked_at = g_get_monotonic_time();
  webkit_web_view_evaluate_javascript(o->view, kHoldingQuestion, -1, nullptr, nullptr, nullptr, on_holding_answer, o);
}

gboolean on_tick(gpointer data) {
  auto* o = static_cast<InputOrder*>(data);
  if (!o->asked_at && g_get_monotonic_time() - o->last_report > kStallUs) ask_if_holding(o);
  release_held(o, false);
  run_waiters(o, false);
  if (waiting(o)) return G_SOURCE_CONTINUE;
  o->timer = 0;
  return G_SOURCE_REMOVE;
}

void start_waiting(InputOrder* o) {
  if (o->timer) return;
  o->last_report = g_get_monotonic_time();
  o->timer = g_timeout_add(kTickMs, on_tick, o);
}

gboolean on_input(GtkWidget*, GdkEvent* e, gpointer data) {
  auto* o = static_cast<InputOrder*>(data);
  if (o->replaying || o->gone || sent_back(o, e)) return FALSE;
  if (o->held.empty() && !must_wait(o, e)) {
    note_passed(o, e);
    return FALSE;
  }
  o->held.push_back(gdk_event_copy(e));
  start_waiting(o);
  return TRUE;
}

void on_report(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto* o = static_cast<InputOrder*>(data);
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  char* text = jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr;
  std::string_view name = text ? text : "";
  Lane lane = name == "key" ? kKeys : name == "pointer" ? kPointer : kNoLane;
  bool alive = name == "wait";
  g_free(text);
  if (alive) {
    o->last_report = g_get_monotonic_time();
    o->quiet_answers = 0;
  }
  if (lane == kNoLane) return;
  // An event the shell never saw (one a driver made inside WebKit) is no debt.
  Count& c = o->counts[lane];
  if (c.behind()) c.handled++;
  o->last_report = g_get_monotonic_time();
  o->quiet_answers = 0;
  release_held(o, false);
  run_waiters(o, false);
}

void on_view_destroy(GtkWidget*, gpointer data) {
  auto* o = static_cast<InputOrder*>(data);
  o->gone = true;
  for (GdkEvent* e : o->held) gdk_event_free(e);
  o->held.clear();
  run_waiters(o, true);
}

}  // namespace

InputOrder* input_order_attach(WebKitWebView* view, WebKitUserContentManager* content) {
  auto* o = new InputOrder;
  o->view = view;
  std::string signal = std::string("script-message-received::") + kReportName;
  g_signal_connect(content, signal.c_str(), G_CALLBACK(on_report), o);
  webkit_user_content_manager_register_script_message_handler(content, kReportName);
  for (const char* name : {"key-press-event", "key-release-event", "button-press-event", "button-release-event",
                           "motion-notify-event", "scroll-event"})
    g_signal_connect(view, name, G_CALLBACK(on_input), o);
  g_signal_connect(view, "destroy", G_CALLBACK(on_view_destroy), o);
  return o;
}

void input_order_after_input(InputOrder* order, guint wait_ms, std::function<void()> then) {
  Waiter waiter{{typed_in(order, kKeys), typed_in(order, kPointer)},
                g_get_monotonic_time() + gint64(wait_ms) * 1000,
                std::move(then)};
  if (order->gone || caught_up(order, waiter.typed)) return waiter.then();
  order->waiters.push_back(std::move(waiter));
  start_waiting(order);
}

}  // namespace vc
