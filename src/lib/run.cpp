#include "lib/run.h"

#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "config/app_context.h"
#include "db/database_files.h"
#include "db/schema.h"
#include "lib/app.h"
#include "lib/failure.h"
#include "lib/heap_release.h"
#include "lib/json_out.h"
#include "shell/folder_claim.h"
#include "shell/http_server.h"
#include "shell/shell.h"
#include "shell/user_documents.h"
#ifdef VESPREL_WITH_WINDOW
#include "shell/window.h"
#endif

namespace fs = std::filesystem;

namespace vc {
namespace {

constexpr int kStopStatus = 101;  // a failure to build the application
constexpr uint16_t kDefaultServePort = 4817;
// The longest a start waits for a closing window to end: its close waits for the
// page's keys, its last save and the commands still running.
constexpr std::chrono::seconds kClosingWait{60};
// Said whenever the window cannot open (most often: no display).
constexpr const char* kServeHint = "; vesprel-corvane --serve opens the same page in a browser";

struct Options {
  enum Mode { kWindow, kHttp, kServe } mode = kWindow;
  uint16_t port = 0;
  std::string export_dir;
  bool automation = false;
};

[[noreturn]] void stop(const std::string& message, int status) {
  std::cout.flush();
  std::cerr << message << std::endl;
  std::_Exit(status);
}

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::optional<uint16_t> parse_port(const char* text) {
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(text, &end, 10);
  if (!*text || *end || errno || v < 0 || v > 65535) return std::nullopt;
  return static_cast<uint16_t>(v);
}

Options parse_options(int argc, char** argv) {
  const char* usage =
      "usage: vesprel-corvane [--http PORT | --serve [PORT] | --automation] [--export-dir DIR] | --version\n"
      "  (no option)     open the window\n"
      "  --automation    open the window for a WebDriver session (WebKitWebDriver passes it)\n"
      "  --http PORT     serve on 127.0.0.1:PORT (0: any free port); needs VESPREL_HTTP_SECRET\n"
      "  --serve [PORT]  the same with a printed token (VESPREL_SERVE_TOKEN or random), default port 4817\n"
      "  --export-dir D  folder the save dialog answers in the HTTP modes and under automation\n"
      "                  (else VESPREL_SAVE_DIR; --serve falls back to the documents folder)\n"
      "  --version       print the name and version";
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--http" && i + 1 < argc) {
      auto p = parse_port(argv[++i]);
      if (!p) stop(usage, 2);
      o.mode = Options::kHttp;
      o.port = *p;
    } else if (a == "--serve") {
      o.mode = Options::kServe;
      o.port = kDefaultServePort;
      if (i + 1 < argc && argv[i + 1][0] != '-') {
        auto p = parse_port(argv[++i]);
        if (!p) stop(usage, 2);
        o.port = *p;
      }
    } else if (a == "--automation") {
      o.automation = true;
    } else if (a == "--export-dir" && i + 1 < argc) {
      o.export_dir = argv[++i];
    } else if (a == "--version") {
      const Identity identity = build_app_config().identity;
      std::cout << identity.product_name << " " << identity.version << std::endl;
      std::exit(0);
    } else if (a == "--help" || a == "-h") {
      std::cout << usage << std::endl;
      std::exit(0);
    } else {
      stop(usage, 2);
    }
  }
  if (o.export_dir.empty()) o.export_dir = env("VESPREL_SAVE_DIR");
  // Someone trying the program in a browser still gets their exports, where
  // they would look for them first.
  if (o.export_dir.empty() && o.mode == Options::kServe) o.export_dir = user_documents_dir().string();
  return o;
}

// The context is built on a thread of its own with a roomy stack, and the start
// waits for it: nothing else runs meanwhile.
struct ContextJob {
  AppContext* slot;
  std::string failure;
};

void* build_context_thread(void* raw) {
  auto* job = static_cast<ContextJob*>(raw);
  try {
    make_app_context(embedded_page_files(), *job->slot);
  } catch (const std::exception& e) {
    job->failure = e.what();
  } catch (...) {
    job->failure = "unknown failure";
  }
  return nullptr;
}

void build_context(AppContext& slot) {
  ContextJob job{&slot, {}};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 8u << 20);
  pthread_t thread;
  int err = pthread_create(&thread, &attr, build_context_thread, &job);
  pthread_attr_destroy(&attr);
  if (err != 0) stop(std::string("unable to create thread with 8MiB stack: ") + std::strerror(err), kStopStatus);
  pthread_join(thread, nullptr);
  if (!job.failure.empty())
    stop(job.failure + "\nthe generated application context panicked during creation", kStopStatus);
}

// The setup step: the database, the workers and the one line on standard output.
// Runs once, before any request of the page is served.
void setup_database_hook(Shell& shell) {
  App& app = shell.app;
  try {
    app.data_dir = app_data_dir();
  } catch (const std::exception& e) {
    stop(e.what(), 1);
  }
  fs::path path = database_path(app.data_dir);
  // A restore killed part-way leaves files as large as the database; none of them
  // can be in use before the database is open.
  remove_leftover_temporaries(path);
  try {
    app.pool = init_database(path);
  } catch (const CommandFailure& f) {
    stop("Failed to initialize database: " + f.text, 1);
  } catch (const std::exception& e) {
    stop(std::string("Failed to initialize database: ") + e.what(), 1);
  }
  map_large_blocks_separately();
  start_workers(app.tasks, default_worker_count());
  app.backup = backup_settings_from_env();
  init_shell_scope(shell);
  std::string quoted;
  append_json_string(quoted, path.string());
  std::cout << "Database initialized at " << quoted << std::endl;
}

// What ends the program as a close does: a desktop session's end (SIGTERM), a
// terminal's Ctrl+C, Ctrl+\ or hang-up. Each lets requests in progress finish.
constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

sigset_t stop_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kStopSignals) sigaddset(&set, s);
  return set;
}

// Libraries start threads of their own while the program loads (the web engine's
// memory scavenger), before any signal can be blocked. A stop signal landing on
// one of them would end the process at once, dropping the requests in progress (a
// last autosave). This hands it on to the main thread, which takes it in sigwait.
void hand_stop_signal_to_main_thread(int signal) {
  int saved = errno;
  ::syscall(SYS_tgkill, ::getpid(), ::getpid(), signal);
  errno = saved;
}

// A stop signal that came before the mode took the stop signals: by default it
// would end the start on the spot (status 143) instead of as a close does (0). A
// signal handler reaches nothing but a flag like this.
volatile sig_atomic_t stopped_early = 0;

void note_stop(int) { stopped_early = 1; }

void handle_stop_signals(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int s : kStopSignals) sigaction(s, &action, nullptr);
}

void pass_over(int) {}

// By default these end the process on the spot, with whatever the page still
// holds: a write to a reader that went away (a closed pipe on standard output or
// error) then just fails, and the user signals, which mean nothing here, are
// passed over. The window leaves SIGUSR1 to its web engine, which pauses its own
// threads with it. A handler rather than SIG_IGN, so the programs started from
// here (the browser for a link) get the defaults back.
void pass_over_stray_signals(bool window) {
  struct sigaction none {};
  none.sa_handler = pass_over;
  sigemptyset(&none.sa_mask);
  none.sa_flags = SA_RESTART;
  for (int s : {SIGPIPE, SIGUSR2}) sigaction(s, &none, nullptr);
  if (!window) sigaction(SIGUSR1, &none, nullptr);
}

int run_http(Shell& shell, const Options& opt) {
  std::string secret = opt.mode == Options::kHttp ? env("VESPREL_HTTP_SECRET") : env("VESPREL_SERVE_TOKEN");
  if (secret.empty()) {
    if (opt.mode == Options::kHttp) stop("--http needs the environment variable VESPREL_HTTP_SECRET", 2);
    secret = random_secret();
  }
  // The secret travels as a cookie value and in the printed address's query: a
  // blank, ";", "+", "&" or "%" would break one of them and lock the page out.
  for (char c : secret)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.' && c != '_' && c != '~')
      stop(std::string(opt.mode == Options::kHttp ? "VESPREL_HTTP_SECRET" : "VESPREL_SERVE_TOKEN") +
               " may hold only ASCII letters, digits and - . _ ~",
           2);
  HttpServer server;
  server.secret = secret;
  try {
    http_listen(server, opt.port);
  } catch (const std::exception& e) {
    stop(std::string("error while running Vesprel Corvane: ") + e.what(), kStopStatus);
  }
  setup_database_hook(shell);
  std::string address = "http://127.0.0.1:" + std::to_string(server.port) + "/";
  if (opt.mode == Options::kHttp) {
    std::cerr << "Listening on " << address << std::endl;
  } else {
    if (!opt.export_dir.empty()) std::cerr << "Exports go to " << fs::absolute(opt.export_dir).string() << std::endl;
    std::cerr << "Serving on " << address << "?token=" << secret << std::endl;
  }
  std::thread serving([&] { http_serve(server, shell); });

  sigset_t signals = stop_signals();
  int got = 0;
  sigwait(&signals, &got);
  // Requests in progress (a last autosave) finish before the process ends.
  http_stop(server, 5000);
  serving.join();
  // A write the grace did not see to its end leaves no temporary behind.
  remove_unfinished_writes(shell);
  std::cout.flush();
  std::_Exit(0);
}

// One program per data folder (shell/folder_claim.h): a later start of the
// window brings the running one to the front and ends; one in an HTTP mode is
// refused. Answers the window's knocking socket, or -1.
int claim_data_folder_or_end(const Options& opt) {
  fs::path folder;
  try {
    folder = app_data_dir();
  } catch (const std::exception&) {
    return -1;  // the setup step stops with the reason
  }
  FolderClaim claim = claim_data_folder(folder, opt.mode == Options::kWindow);
  // Unlocked, a second start on the same folder would go unseen, and the two would
  // store over each other's words.
  if (!claim.lock_error.empty())
    stop("Vesprel Corvane cannot lock its data folder " + folder.string() + ": " + claim.lock_error +
             "; a second copy started on it would go unnoticed",
         1);
  if (!claim.held_elsewhere) return claim.raise_fd;
  std::string in_use = "Vesprel Corvane is already running on " + folder.string();
  if (opt.mode != Options::kWindow)
    stop(in_use + ": stop it first, or give this start a data folder of its own (XDG_DATA_HOME)", 1);
  Knock knock = knock_on_running_window(folder, env("DESKTOP_STARTUP_ID"));
  if (knock == Knock::kNoWindow) stop(in_use + " without a window (--http or --serve): stop it first", 1);
  if (knock == Knock::kNotASocket)
    stop(in_use + ", but " + (folder / kRaiseSocketName).string() +
             " is not a socket, so its window cannot be asked to come to the front: stop the running copy, move "
             "that away and start again",
         1);
  if (knock != Knock::kShown) {
    // A window on its way out still stores what its page held: this start opens
    // its own window once that one has ended. One that said nothing may have
    // just ended, or be an earlier build that answers no knock.
    auto give_up =
        std::chrono::steady_clock::now() + (knock == Knock::kClosing ? kClosingWait : std::chrono::milliseconds(300));
    do {
      // A stop while it waits ends this start at once: it has opened nothing.
      if (stopped_early) std::_Exit(0);
      claim = claim_data_folder(folder, true);
      if (!claim.lock_error.empty()) break;
      if (!claim.held_elsewhere) return claim.raise_fd;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < give_up);
    if (knock == Knock::kClosing) stop(in_use + ": its window is still closing; start again once it has gone", 1);
  }
  std::cerr << in_use << ": its window was brought to the front" << std::endl;
  std::_Exit(0);
}

}  // namespace

int run(int argc, char** argv) {
  // From here until the mode takes them (the loopback mode's sigwait, the window's
  // loop): the claim, the context and the display take a moment that a desktop's
  // logout may fall in.
  handle_stop_signals(note_stop);
  Options opt = parse_options(argc, argv);
  pass_over_stray_signals(opt.mode == Options::kWindow);
  [[maybe_unused]] int raise_fd = claim_data_folder_or_end(opt);
  if (opt.mode != Options::kWindow) {
    // Every thread started from here on inherits the mask, so only sigwait sees them.
    sigset_t signals = stop_signals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    handle_stop_signals(hand_stop_signal_to_main_thread);
    // Nothing is open yet: a stop that came before ends the start as sigwait would.
    if (stopped_early) std::_Exit(0);
  }

  AppContext context;
  build_context(context);
  App app;
  if (opt.mode != Options::kWindow) {
    Shell shell{app, context, {}, http_stand_in_host(opt.export_dir, opt.mode == Options::kServe)};
    return run_http(shell, opt);
  }
#ifdef VESPREL_WITH_WINDOW
  // Under automation no one is there to answer a dialog: it answers in the
  // export folder, as in the HTTP mode.
  Shell shell{app, context, {}, opt.automation ? http_stand_in_host(opt.export_dir) : ShellHost{}};
  std::string error;
  int status = run_window(
      shell, [&shell] { setup_database_hook(shell); }, opt.automation, raise_fd, stopped_early, error);
  if (!error.empty()) stop("error while running Vesprel Corvane: " + error + kServeHint, kStopStatus);
  remove_unfinished_writes(shell);
  std::cout.flush();
  std::_Exit(status);
#else
  stop(std::string("error while running Vesprel Corvane: this build has no window") + kServeHint, kStopStatus);
#endif
}

}  // namespace vc
