#include "shell/window.h"

#include <gio/gunixinputstream.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "shell/folder_claim.h"
#include "shell/input_order.h"
#include "shell/save_dialog_folder.h"
#include "shell/user_documents.h"

namespace fs = std::filesystem;

namespace vc {
namespace {

constexpr const char* kScheme = "vesprel";
constexpr const char* kPageOrigin = "vesprel://app/";
// The page's close hook. A page busy for a few seconds (a long render on a slow
// machine) still gets to send what it holds; only one that never answers is
// left behind, and the program ends all the same.
constexpr guint kHookWaitMs = 15000;
constexpr guint kInputWaitMs = 10000;     // keys and clicks before the close, while the page keeps up with them
constexpr gint64 kDrainWaitUs = 5000000;  // commands still running at close

struct Window {
  Shell* shell = nullptr;
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  InputOrder* input = nullptr;
  std::function<void()> setup;
  std::atomic<int> in_flight{0};
  bool hook_started = false;
  bool hook_done = false;
  bool gone = false;  // the view was destroyed: late answers are dropped
  bool automation = false;
  gint64 drain_deadline = 0;
  fs::path last_save_folder;  // where the author saved last in this run
};

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Where WebKit keeps the page's local storage and caches: beside the
// application-data folder, never inside it (the file scope covers all of that
// folder, and the page must not reach the web view's own files).
std::string webview_dir(const char* xdg_var, const char* home_suffix) {
  const char* xdg = std::getenv(xdg_var);
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return (fs::path(xdg) / "com.vesprel.corvane-webview").string();
  const char* home = std::getenv("HOME");
  if (home && *home && fs::path(home).is_absolute())
    return (fs::path(home) / home_suffix / "com.vesprel.corvane-webview").string();
  return "";
}

// ---- Requests of the page --------------------------------------------------------

struct Finish {
  Window* w;
  WebKitURISchemeRequest* request;
  Response response;
};

// A file answered from disk is read by WebKit from its own descriptor, piece by
// piece; a body in memory is handed over as it is.
GInputStream* response_stream(const Response& r, gint64& length) {
  if (r.file) {
    int fd = ::dup(r.file->fd);
    if (fd >= 0) {
      length = static_cast<gint64>(r.file->size);
      return g_unix_input_stream_new(fd, TRUE);
    }
  }
  length = r.file ? 0 : static_cast<gint64>(r.body.size());
  GBytes* bytes = r.file ? g_bytes_new(nullptr, 0) : g_bytes_new(r.body.data(), r.body.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  return stream;
}

void send_finished(Window* w, WebKitURISchemeRequest* request, Response& r) {
  if (!w->gone) {
    gint64 length = 0;
    GInputStream* stream = response_stream(r, length);
    WebKitURISchemeResponse* resp = webkit_uri_scheme_response_new(stream, length);
    webkit_uri_scheme_response_set_status(resp, static_cast<guint>(r.status), nullptr);
    std::string mime = r.content_type.substr(0, r.content_type.find(';'));
    webkit_uri_scheme_response_set_content_type(resp, mime.empty() ? "application/octet-stream" : mime.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    if (!r.content_type.empty()) soup_message_headers_replace(headers, "Content-Type", r.content_type.c_str());
    for (const auto& [k, v] : r.headers) soup_message_headers_append(headers, k.c_str(), v.c_str());
    webkit_uri_scheme_response_set_http_headers(resp, headers);
    webkit_uri_scheme_request_finish_with_response(request, resp);
    g_object_unref(resp);
    g_object_unref(stream);
  }
}

// Nothing thrown while answering leaves the GTK main loop: the request is ended
// with an error instead, and the window goes on.
gboolean finish_request(gpointer data) {
  auto* f = static_cast<Finish*>(data);
  try {
    send_finished(f->w, f->request, f->response);
  } catch (const std::exception& e) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, e.what());
    if (!f->w->gone) webkit_uri_scheme_request_finish_error(f->request, error);
    g_error_free(error);
  }
  g_object_unref(f->request);
  f->w->in_flight--;
  delete f;
  return G_SOURCE_REMOVE;
}

// WebKit reads a request body in this process, and a body that holds a blob (a
// Blob, a File, form data with either) ends the process inside
// webkit_uri_scheme_request_get_http_body: nothing in the request tells such a
// body apart beforehand. So a body is read only when the sender vouches that it
// is text or bytes held in memory; the page's bridge says so on every request.
constexpr const char* kInlineBodyHeader = "X-Vesprel-Body";

bool body_is_inline(WebKitURISchemeRequest* request) {
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* value = headers ? soup_message_headers_get_one(headers, kInlineBodyHeader) : nullptr;
  return value && std::string_view(value) == "inline";
}

bool read_body(WebKitURISchemeRequest* request, std::string& body) {
  GInputStream* in = webkit_uri_scheme_request_get_http_body(request);
  if (!in) return true;
  char chunk[65536];
  bool ok = true;
  for (;;) {
    gssize n = g_input_stream_read(in, chunk, sizeof chunk, nullptr, nullptr);
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    if (body.size() + static_cast<size_t>(n) > kMaxBodyBytes) {
      ok = false;
      break;
    }
    body.append(chunk, static_cast<size_t>(n));
  }
  g_object_unref(in);
  return ok;
}

void on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  auto* w = static_cast<Window*>(data);
  Request req;
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  req.method = method ? method : "GET";
  GUri* uri = g_uri_parse(webkit_uri_scheme_request_get_uri(request), G_URI_FLAGS_ENCODED, nullptr);
  if (uri) {
    const char* host = g_uri_get_host(uri);
    req.path = g_uri_get_path(uri);
    if (const char* q = g_uri_get_query(uri)) req.query = q;
    if (!host || std::string_view(host) != "app") req.local = false;
    g_uri_unref(uri);
  } else {
    req.local = false;
  }
  if (req.path.empty()) req.path = "/";
  // Only our own view, showing our own page, speaks for the application.
  const char* shown = webkit_web_view_get_uri(w->view);
  if (webkit_uri_scheme_request_get_web_view(request) != w->view || !shown || !starts_with(shown, kPageOrigin))
    req.local = false;
  req.window_label = w->shell->context.config.window.label;
  if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request))
    if (const char* value = soup_message_headers_get_one(headers, kGenerationHeader)) req.database = value;

  g_object_ref(request);
  w->in_flight++;
  bool takes_body = starts_with(req.path, "/ipc/") || starts_with(req.path, "/shell/");
  if (takes_body && req.method != "GET" && !body_is_inline(request)) {
    finish_request(new Finish{w, request,
                              error_response(std::string("request body refused: send it as text or an "
                                                         "ArrayBuffer, marked with the header ") +
                                             kInlineBodyHeader + ": inline")});
    return;
  }
  if (takes_body && req.method != "GET" && !read_body(request, req.body)) {
    finish_request(
        new Finish{w, request, {413, "text/plain; charset=utf-8", "request body unreadable or too large", {}}});
    return;
  }
  if (!req.local && !starts_with(req.path, "/shell/")) {
    finish_request(
        new Finish{w, request, {403, "text/plain; charset=utf-8", "forbidden: not the application's page", {}}});
    return;
  }
  // Whichever comes first answers: the request's own answer, or the failure
  // of an exception that ends serving it; never both.
  auto answered = std::make_shared<std::atomic<bool>>(false);
  try {
    handle_request(*w->shell, std::move(req), [w, request, answered](Response r) {
      if (answered->exchange(true)) return;
      // Commands answer on worker threads; WebKit is touched on the main thread only.
      // Always queued (never run in place), so a request is finished only from the loop.
      g_idle_add(finish_request, new Finish{w, request, std::move(r)});
    });
  } catch (const std::exception& e) {
    if (!answered->exchange(true))
      g_idle_add(
          finish_request,
          new Finish{w, request, {500, "text/plain; charset=utf-8", std::string("internal error: ") + e.what(), {}}});
  } catch (...) {
    if (!answered->exchange(true))
      g_idle_add(finish_request, new Finish{w, request, {500, "text/plain; charset=utf-8", "internal error", {}}});
  }
}

// ---- Navigation, permissions, links ---------------------------------------------

bool is_external_link(std::string_view uri) {
  return starts_with(uri, "http://") || starts_with(uri, "https://") || starts_with(uri, "mailto:");
}

void open_in_browser(Window* w, const std::string& uri) {
  GError* error = nullptr;
  if (!gtk_show_uri_on_window(GTK_WINDOW(w->window), uri.c_str(), GDK_CURRENT_TIME, &error)) g_clear_error(&error);
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  auto* w = static_cast<Window*>(data);
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  std::string uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  bool own = starts_with(uri, kPageOrigin) || uri == "about:blank" || uri == "about:srcdoc" ||
             starts_with(uri, std::string("blob:") + kPageOrigin);
  if (own && type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  if (is_external_link(uri) &&
      (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION || webkit_navigation_action_is_user_gesture(action)))
    open_in_browser(w, uri);
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

gboolean on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer) {
  webkit_permission_request_deny(request);
  return TRUE;
}

// ---- The save dialog ------------------------------------------------------------

struct SaveJob {
  Window* w;
  std::function<void(SaveChoice)> answer;
};

void on_save_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto* job = static_cast<SaveJob*>(data);
  SaveChoice choice;
  if (response == GTK_RESPONSE_ACCEPT) {
    if (char* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
      choice.path = fs::path(name);
      job->w->last_save_folder = choice.path->parent_path();
      g_free(name);
    }
  }
  job->answer(std::move(choice));
  delete job;
  g_object_unref(dialog);
}

void show_save_dialog(Window* w, const SaveDialogOptions& opt, std::function<void(SaveChoice)> answer) {
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new(opt.title.empty() ? "Save" : opt.title.c_str(), GTK_WINDOW(w->window),
                                  GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", "_Cancel");
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  fs::path suggested(opt.default_path);
  if (!suggested.filename().empty()) gtk_file_chooser_set_current_name(chooser, suggested.filename().c_str());
  fs::path folder = save_dialog_folder(opt.default_path, w->last_save_folder, user_documents_dir());
  if (!folder.empty()) gtk_file_chooser_set_current_folder(chooser, folder.c_str());
  for (const FileFilter& f : opt.filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, f.name.c_str());
    for (const std::string& ext : f.extensions) gtk_file_filter_add_pattern(filter, ("*." + ext).c_str());
    gtk_file_chooser_add_filter(chooser, filter);
  }
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  auto* job = new SaveJob{w, std::move(answer)};
  g_signal_connect(dialog, "response", G_CALLBACK(on_save_response), job);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

// ---- Closing --------------------------------------------------------------------

gboolean drain_commands(gpointer data) {
  auto* w = static_cast<Window*>(data);
  if (w->in_flight.load() > 0 && g_get_monotonic_time() < w->drain_deadline) return G_SOURCE_CONTINUE;
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

void on_view_close(WebKitWebView*, gpointer data) {
  auto* w = static_cast<Window*>(data);
  if (w->gone) return;
  gtk_widget_destroy(w->window);
}

void on_window_destroy(GtkWidget*, gpointer data) {
  auto* w = static_cast<Window*>(data);
  w->gone = true;
  w->drain_deadline = g_get_monotonic_time() + kDrainWaitUs;
  g_timeout_add(20, drain_commands, w);
}

void hook_finished(Window* w) {
  if (w->hook_done || w->gone) return;
  w->hook_done = true;
  // The page's unload handlers run; WebKit then asks us to close through "close".
  webkit_web_view_try_close(w->view);
}

void on_hook_answer(GObject*, GAsyncResult* result, gpointer data) {
  auto* w = static_cast<Window*>(data);
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(w->view), result, &error);
  if (value) g_object_unref(value);
  g_clear_error(&error);
  hook_finished(w);
}

gboolean on_hook_timeout(gpointer data) {
  hook_finished(static_cast<Window*>(data));
  return G_SOURCE_REMOVE;
}

gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer data) {
  auto* w = static_cast<Window*>(data);
  if (w->hook_done) {
    // Asked again after the page had its say: the page did not let go; close anyway.
    gtk_widget_destroy(w->window);
    return TRUE;
  }
  if (w->hook_started) return TRUE;
  w->hook_started = true;
  // The words typed and the dialog's Save clicked just before the close are part
  // of what the hook saves: it runs once the page has handled those keys and
  // clicks (a busy page is still behind).
  input_order_after_input(w->input, kInputWaitMs, [w] {
    if (w->gone) return;
    std::string body = std::string("const hook = window.") + kCloseHookName +
                       ";\nif (typeof hook === 'function') await hook();\nreturn true;";
    webkit_web_view_call_async_javascript_function(w->view, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                                   on_hook_answer, w);
    g_timeout_add(kHookWaitMs, on_hook_timeout, w);
  });
  return TRUE;
}

// A desktop session ends its programs with SIGTERM (logout, shutdown), a terminal
// with SIGINT or SIGHUP: each closes the window as its close button does, so the
// page sends what is still waiting, and the program then ends with status 0.
gboolean on_stop_signal(gpointer data) {
  auto* w = static_cast<Window*>(data);
  if (!w->window) {
    gtk_main_quit();  // no page yet, so nothing typed to keep
  } else if (!w->gone) {
    gtk_window_close(GTK_WINDOW(w->window));
  }
  return G_SOURCE_CONTINUE;
}

// Ctrl+\ in a terminal asks to quit as Ctrl+C does (by default it would end the
// process at once); GLib watches no SIGQUIT, so it comes in again as SIGTERM.
void quit_as_stop(int) {
  int saved = errno;
  ::kill(::getpid(), SIGTERM);
  errno = saved;
}

void take_stop_signals(Window* w) {
  for (int stop : {SIGTERM, SIGINT, SIGHUP}) g_unix_signal_add(stop, on_stop_signal, w);
  struct sigaction quit {};
  quit.sa_handler = quit_as_stop;
  sigemptyset(&quit.sa_mask);
  quit.sa_flags = SA_RESTART;
  sigaction(SIGQUIT, &quit, nullptr);
}

// ---- A later start on the same data folder ---------------------------------------

// It knocks instead of opening a second window on the same database; this one
// comes to the front in its place, with the desktop's start notice when it sent one.
gboolean on_knock(gint fd, GIOCondition, gpointer data) {
  auto* w = static_cast<Window*>(data);
  // A window on its way out says so: that start waits for this one to end.
  bool closing = w->hook_started || w->gone;
  std::string notice = take_knock(fd, closing);
  if (w->window && !closing) {
    if (notice.empty())
      gtk_window_present(GTK_WINDOW(w->window));
    else
      gtk_window_set_startup_id(GTK_WINDOW(w->window), notice.c_str());
  }
  return G_SOURCE_CONTINUE;
}

// ---- Tooltips -------------------------------------------------------------------

// A press hides the tooltip of a page element's title, as browsers do. GTK alone
// shows it again at the next small move while the pointer stays on the element,
// over whatever the press opened (a dialog, a popover). The view turns its
// tooltip back on itself when the pointer reaches an element with another title.
gboolean on_view_button_press(GtkWidget* view, GdkEventButton*, gpointer) {
  gtk_widget_set_has_tooltip(view, FALSE);
  return FALSE;
}

// The tooltip window opens at the pointer, over whatever lies just beneath it (a
// menu the right-click opened there): a press on it went to the tooltip and never
// reached the page, and the keys typed next went to what the page still had in
// focus. Letting every press through to the view keeps the tooltips as they are.
void pass_input_through(GtkWidget* tooltip, gpointer) {
  cairo_region_t* none = cairo_region_create();
  gdk_window_input_shape_combine_region(gtk_widget_get_window(tooltip), none, 0, 0);
  cairo_region_destroy(none);
}

// GTK makes its tooltip window before it first asks the view for a tooltip.
gboolean on_view_query_tooltip(GtkWidget*, gint, gint, gboolean, GtkTooltip*, gpointer) {
  static const char kPassesInput[] = "vc-tooltip-passes-input";
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* l = toplevels; l; l = l->next) {
    GtkWindow* window = GTK_WINDOW(l->data);
    if (gtk_window_get_window_type(window) != GTK_WINDOW_POPUP ||
        gtk_window_get_type_hint(window) != GDK_WINDOW_TYPE_HINT_TOOLTIP ||
        g_object_get_data(G_OBJECT(window), kPassesInput))
      continue;
    // A shape kept on the widget does not hold once GTK shows the window: it goes
    // on the shown window each time.
    g_signal_connect_after(window, "map", G_CALLBACK(pass_input_through), nullptr);
    if (gtk_widget_get_mapped(GTK_WIDGET(window))) pass_input_through(GTK_WIDGET(window), nullptr);
    g_object_set_data(G_OBJECT(window), kPassesInput, GINT_TO_POINTER(1));
  }
  g_list_free(toplevels);
  return FALSE;
}

// ---- Automation -----------------------------------------------------------------

// A WebDriver session drives the window's own view: the program has one window,
// and the page under test must be the one the author sees.
WebKitWebView* on_automation_web_view(WebKitAutomationSession*, gpointer data) {
  return static_cast<Window*>(data)->view;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  auto* w = static_cast<Window*>(data);
  const AppConfig& config = w->shell->context.config;
  WebKitApplicationInfo* info = webkit_application_info_new();
  std::string name(config.identity.product_name);
  webkit_application_info_set_name(info, name.c_str());
  webkit_application_info_set_version(info, static_cast<guint64>(config.identity.version_major),
                                      static_cast<guint64>(config.identity.version_minor),
                                      static_cast<guint64>(config.identity.version_patch));
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_web_view), w);
}

// ---- Start ----------------------------------------------------------------------

gboolean on_loop_ready(gpointer data) {
  auto* w = static_cast<Window*>(data);
  const AppConfig& config = w->shell->context.config;
  std::string data_dir = webview_dir("XDG_DATA_HOME", ".local/share");
  std::string cache_dir = webview_dir("XDG_CACHE_HOME", ".cache");
  WebKitWebsiteDataManager* manager =
      data_dir.empty() ? webkit_website_data_manager_new_ephemeral()
                       : webkit_website_data_manager_new("base-data-directory", data_dir.c_str(),
                                                         "base-cache-directory", cache_dir.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);
  webkit_web_context_register_uri_scheme(context, kScheme, on_scheme_request, w, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
  if (w->automation) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), w);
  }

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  w->view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content,
                                         "is-controlled-by-automation", w->automation ? TRUE : FALSE, nullptr));
  g_object_unref(context);
  w->input = input_order_attach(w->view, content);
  g_object_unref(content);
  WebKitSettings* settings = webkit_web_view_get_settings(w->view);
  webkit_settings_set_enable_javascript(settings, TRUE);
#ifdef NDEBUG
  webkit_settings_set_enable_developer_extras(settings, FALSE);
#else
  webkit_settings_set_enable_developer_extras(settings, TRUE);
#endif
  g_signal_connect(w->view, "decide-policy", G_CALLBACK(on_decide_policy), w);
  g_signal_connect(w->view, "permission-request", G_CALLBACK(on_permission_request), w);
  g_signal_connect(w->view, "close", G_CALLBACK(on_view_close), w);
  g_signal_connect(w->view, "button-press-event", G_CALLBACK(on_view_button_press), nullptr);
  g_signal_connect(w->view, "query-tooltip", G_CALLBACK(on_view_query_tooltip), nullptr);

  w->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(w->window);
  std::string title(config.window.title);
  gtk_window_set_title(window, title.c_str());
  gtk_window_set_default_size(window, config.window.width, config.window.height);
  gtk_window_set_resizable(window, config.window.resizable);
  gtk_window_set_decorated(window, config.window.decorations);
  gtk_widget_set_size_request(GTK_WIDGET(w->view), config.window.min_width, config.window.min_height);
  GdkGeometry hints{};
  hints.min_width = config.window.min_width;
  hints.min_height = config.window.min_height;
  gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
  const auto& icon = config.window_icon_rgba;
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(icon.data(), GDK_COLORSPACE_RGB, TRUE, 8, kIconSize, kIconSize,
                                               kIconSize * 4, nullptr, nullptr);
  gtk_window_set_icon(window, pixbuf);
  g_object_unref(pixbuf);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(w->view));
  g_signal_connect(w->window, "delete-event", G_CALLBACK(on_delete_event), w);
  g_signal_connect(w->window, "destroy", G_CALLBACK(on_window_destroy), w);
  gtk_widget_show_all(w->window);

  std::string page = std::string(kPageOrigin) + std::string(config.window.page);
  webkit_web_view_load_uri(w->view, page.c_str());
  // Blocks the loop: the page's first request is served after the database is ready.
  w->setup();
  return G_SOURCE_REMOVE;
}

}  // namespace

int run_window(Shell& shell, const std::function<void()>& setup, bool automation, int raise_fd,
               const volatile sig_atomic_t& stopped_before, std::string& error) {
  if (!gtk_init_check(nullptr, nullptr)) {
    error = "cannot open the display";
    return 1;
  }
  // Lives to the end of the process: late answers of commands may still name it.
  auto* w = new Window;
  w->shell = &shell;
  w->setup = setup;
  w->automation = automation;
  if (!shell.host.save_dialog)
    shell.host.save_dialog = [w](const SaveDialogOptions& opt, std::function<void(SaveChoice)> answer) {
      if (w->gone) return answer({});
      show_save_dialog(w, opt, std::move(answer));
    };
  shell.host.open_url = [w](const std::string& url) {
    if (!w->gone) open_in_browser(w, url);
  };
  take_stop_signals(w);
  // Read once the loop's handlers are in place, so no stop falls between the two.
  // One that came earlier ends the start before any page could hold a word.
  if (stopped_before) return 0;
  if (raise_fd >= 0) g_unix_fd_add(raise_fd, G_IO_IN, on_knock, w);
  g_idle_add(on_loop_ready, w);
  gtk_main();
  return 0;
}

}  // namespace vc
