// The platform layer's one interface: a request of the page (a page file, a
// command, a shell service or an asset) in, one response out. The window's
// scheme handler and the loopback HTTP server both feed it, so the two modes
// answer alike; only the save dialog and opening an address differ, and those
// come in as a ShellHost.
//
// Routes:
//   GET  /, /<page file>         the stored page files
//   POST /ipc/<command>          body: JSON arguments; 200 + answer, or 400 + error text as JSON string
//   POST /shell/<service>        app_data_dir, join_path, mkdir, write_file (?path=), save_dialog, open_url
//   GET  /asset/<encoded path>   a file below <app data>/uploads, or one confirmed in the save dialog
#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "config/app_context.h"
#include "lib/app.h"
#include "shell/file_scope.h"

namespace vc {

struct Request {
  std::string method;  // "GET", "POST", ...
  std::string path;    // the target's path, still percent-encoded: "/ipc/list_projects"
  std::string query;   // after "?", without it
  std::string body;
  std::string window_label = "main";  // the window the page runs in
  bool local = true;                  // the sender passed the transport's own-page checks
  std::string database;               // the header X-Vesprel-Database: the generation the page read
  bool takes_brotli = false;          // the sender decodes a Brotli body (Accept-Encoding names br)
};

// The header of a command's request and answer that names the database generation.
inline constexpr const char* kGenerationHeader = "X-Vesprel-Database";

// A file answered from disk in place of a body: sent in pieces from its open
// descriptor, so its size never has to fit in memory.
struct FileBody {
  int fd = -1;
  uint64_t size = 0;
  FileBody(int fd, uint64_t size) : fd(fd), size(size) {}
  FileBody(const FileBody&) = delete;
  FileBody& operator=(const FileBody&) = delete;
  ~FileBody();
};

struct Response {
  int status = 200;
  std::string content_type;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  std::shared_ptr<FileBody> file = nullptr;  // when set, the body is this file's bytes
};

using Respond = std::function<void(Response)>;

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

struct SaveDialogOptions {
  std::string default_path;
  std::string title;
  std::vector<FileFilter> filters;
};

// The chosen file, nothing when cancelled, or a refusal text.
struct SaveChoice {
  std::optional<std::filesystem::path> path;
  std::string error;
};

// What the two modes do differently. `save_dialog` may answer later, from the
// thread it was asked on.
struct ShellHost {
  std::function<void(const SaveDialogOptions&, std::function<void(SaveChoice)>)> save_dialog;
  std::function<void(const std::string& url)> open_url;
};

// The temporary files of the writes in progress. A process that ends before one
// is finished (its stop's grace ran out) would leave a hidden ".NAME.part-NNN" in
// the author's folder; the way out removes them, and no write starts after it.
struct UnfinishedWrites {
  std::mutex mutex;
  std::set<std::filesystem::path> temporaries;
  bool ending = false;
};

struct Shell {
  App& app;
  const AppContext& context;
  FileScope scope;
  ShellHost host;
  UnfinishedWrites writes{};
};

// The largest request body accepted (an exported book with its images fits).
inline constexpr size_t kMaxBodyBytes = 256u << 20;

// The largest file the asset address serves: far beyond any picture, and a
// clear refusal for anything that is not one (a disk image, a sparse file).
inline constexpr uint64_t kMaxAssetBytes = uint64_t{1} << 30;

// Builds the scope of the application-data folder `app.data_dir` from the context.
void init_shell_scope(Shell& shell);

// Answers one request. `respond` is called exactly once, possibly on another
// thread (commands answer from the worker threads).
void handle_request(Shell& shell, Request request, Respond respond);

// Removes the temporary files of the writes still in progress and refuses any
// later one. For the way out, just before the process ends.
void remove_unfinished_writes(Shell& shell);

// The 400 answer whose body is `text` as a JSON string.
Response error_response(std::string_view text);

}  // namespace vc
