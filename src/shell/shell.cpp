#include "shell/shell.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <nlohmann/json.hpp>
#include <random>

#include "lib/dispatch.h"
#include "lib/json_out.h"
#include "shell/mime.h"
#include "shell/url.h"

namespace fs = std::filesystem;

namespace vc {
namespace {

Response json_response(std::string json) { return {200, "application/json", std::move(json), {}}; }

Response text_response(int status, std::string text) {
  return {status, "text/plain; charset=utf-8", std::move(text), {}};
}

std::string json_text(std::string_view text) {
  std::string out;
  append_json_string(out, text);
  return out;
}

std::string system_error_text(int err) { return std::strerror(err); }

// The shell services the page may call, each with the permission it needs.
struct Service {
  std::string_view name;
  std::string_view operation;
};
constexpr Service kServices[] = {
    {"app_data_dir", "path:resolve_directory"},
    {"join_path", "path:join"},
    {"mkdir", "fs:mkdir"},
    {"write_file", "fs:write_file"},
    {"save_dialog", "dialog:save"},
    {"open_url", "opener:open_url"},
};

std::string invalid_args(std::string_view key, std::string_view service, std::string_view reason) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(service) + "`: " + std::string(reason);
}

// The target's name, cut so that the temporary name beside it stays within the
// file system's limit of 255 bytes for one name; never within a UTF-8 character.
std::string temporary_stem(std::string name) {
  constexpr size_t kMaxStem = 200;
  if (name.size() <= kMaxStem) return name;
  size_t cut = kMaxStem;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xc0) == 0x80) --cut;
  name.resize(cut);
  return name;
}

// Writes the whole file or leaves what was there untouched: the bytes go to a
// temporary file beside it, reach the disk, and only then replace the target.
std::string write_whole_file(UnfinishedWrites& writes, const fs::path& target, const std::string& bytes) {
  struct stat st;
  // A folder is never replaced; said before anything is made beside it (its
  // parent may lie outside the scope, as for the application-data folder itself).
  if (::lstat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    return "failed to write file " + target.string() + ": " + system_error_text(EISDIR);
  std::random_device rd;
  fs::path temp =
      target.parent_path() / ("." + temporary_stem(target.filename().string()) + ".part-" + std::to_string(rd()));
  int fd = -1;
  {
    // Made and listed in one step, so the way out never misses one.
    std::lock_guard lock(writes.mutex);
    if (writes.ending) return "failed to write file " + target.string() + ": the program is closing";
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return "failed to write file " + target.string() + ": " + system_error_text(errno);
    writes.temporaries.insert(temp);
  }
  struct Unlist {
    UnfinishedWrites& writes;
    const fs::path& temp;
    ~Unlist() {
      std::lock_guard lock(writes.mutex);
      writes.temporaries.erase(temp);
    }
  } unlist{writes, temp};
  struct stat old_file;
  // A replaced file keeps its permissions; a link's target lends it none.
  if (::lstat(target.c_str(), &old_file) == 0 && S_ISREG(old_file.st_mode)) ::fchmod(fd, old_file.st_mode & 07777);
  size_t done = 0;
  int err = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (!err && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && !err) err = errno;
  if (!err) {
    if (::lstat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
      err = EISDIR;
    else if (::rename(temp.c_str(), target.c_str()) != 0)
      err = errno;
  }
  if (err) {
    ::unlink(temp.c_str());
    return "failed to write file " + target.string() + ": " + system_error_text(err);
  }
  return "";
}

void run_service(Shell& shell, std::string_view service, const Request& req, Respond& respond) {
  nlohmann::json args;
  if (service != "write_file") {
    args = nlohmann::json::parse(req.body.empty() ? std::string("{}") : req.body, nullptr, false);
    if (!args.is_object()) args = nlohmann::json::object();
  }
  auto text_arg = [&](const char* key, bool required, std::string& out) -> bool {
    auto it = args.find(key);
    if (it == args.end() || it->is_null()) {
      if (!required) return true;
      respond(error_response(invalid_args(key, service, "missing required key " + std::string(key))));
      return false;
    }
    if (!it->is_string()) {
      respond(error_response(invalid_args(key, service, "expected a string")));
      return false;
    }
    out = it->get<std::string>();
    return true;
  };

  if (service == "app_data_dir") {
    respond(json_response(json_text(shell.scope.data_dir.string())));
  } else if (service == "join_path") {
    auto it = args.find("parts");
    if (it == args.end() || !it->is_array())
      return respond(error_response(invalid_args("parts", service, "expected a list of texts")));
    fs::path joined;
    for (const auto& part : *it) {
      if (!part.is_string()) return respond(error_response(invalid_args("parts", service, "expected a list of texts")));
      std::string s = part.get<std::string>();
      if (!s.empty()) joined /= s;
    }
    respond(json_response(json_text(joined.string())));
  } else if (service == "mkdir") {
    std::string path;
    if (!text_arg("path", true, path)) return;
    auto flag = args.find("recursive");
    bool recursive = flag != args.end() && flag->is_boolean() && flag->get<bool>();
    PathCheck c = check_file_path(shell.scope, path);
    if (!c.ok) return respond(error_response(c.error));
    std::error_code ec;
    if (recursive)
      fs::create_directories(c.resolved, ec);
    else if (!fs::create_directory(c.resolved, ec) && !ec)
      ec = std::make_error_code(std::errc::file_exists);
    if (ec) return respond(error_response("failed to create folder " + c.resolved.string() + ": " + ec.message()));
    respond(json_response("null"));
  } else if (service == "write_file") {
    std::string path = query_value(req.query, "path");
    if (path.empty()) return respond(error_response(invalid_args("path", service, "missing required key path")));
    PathCheck c = check_file_path(shell.scope, path);
    if (!c.ok) return respond(error_response(c.error));
    std::string failure = write_whole_file(shell.writes, c.resolved, req.body);
    if (!failure.empty()) return respond(error_response(failure));
    respond(json_response("null"));
  } else if (service == "save_dialog") {
    SaveDialogOptions opt;
    if (!text_arg("defaultPath", false, opt.default_path) || !text_arg("title", false, opt.title)) return;
    // A NUL would cut the name short where the system reads it, so the file
    // granted would not be the one shown.
    if (opt.default_path.find('\0') != std::string::npos)
      return respond(error_response(invalid_args("defaultPath", service, "a path may not hold NUL")));
    if (auto f = args.find("filters"); f != args.end() && f->is_array())
      for (const auto& item : *f) {
        if (!item.is_object()) continue;
        FileFilter filter;
        if (item.contains("name") && item["name"].is_string()) filter.name = item["name"].get<std::string>();
        if (item.contains("extensions") && item["extensions"].is_array())
          for (const auto& e : item["extensions"])
            if (e.is_string()) filter.extensions.push_back(e.get<std::string>());
        opt.filters.push_back(std::move(filter));
      }
    Shell* s = &shell;
    shell.host.save_dialog(opt, [s, respond](SaveChoice choice) {
      if (!choice.error.empty()) return respond(error_response(choice.error));
      if (!choice.path) return respond(json_response("null"));
      // Granted before the page hears of it, so its write that follows is allowed.
      try {
        allow_file(s->scope, *choice.path);
      } catch (const std::exception& e) {
        return respond(error_response("forbidden path: " + choice.path->string() + ": " + e.what()));
      }
      respond(json_response(json_text(choice.path->string())));
    });
  } else if (service == "open_url") {
    std::string url;
    if (!text_arg("url", true, url)) return;
    std::string lower = url.substr(0, 8);
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (lower.rfind("http://", 0) != 0 && lower.rfind("https://", 0) != 0 && lower.rfind("mailto:", 0) != 0)
      return respond(error_response("only http, https and mailto addresses can be opened: " + url));
    shell.host.open_url(url);
    respond(json_response("null"));
  }
}

void serve_shell(Shell& shell, std::string_view service, const Request& req, Respond& respond) {
  const Service* found = nullptr;
  for (const auto& s : kServices)
    if (s.name == service) found = &s;
  if (!found || !permits(shell.context.config.permissions, found->operation, req.window_label, req.local))
    return respond(error_response("Command " + std::string(service) + " not allowed by ACL"));
  if (req.method != "POST") return respond(text_response(405, "method not allowed"));
  run_service(shell, service, req, respond);
}

void serve_asset(Shell& shell, std::string_view encoded, const Request& req, Respond& respond) {
  if (req.method != "GET" && req.method != "HEAD") return respond(text_response(405, "method not allowed"));
  std::string path = percent_decode(encoded, false);
  if (path.empty() || path[0] != '/') return respond(text_response(403, "forbidden path: " + path));
  PathCheck c = check_asset_path(shell.scope, path);
  if (!c.ok) return respond(text_response(403, c.error));
  // "name/" or "name/." names a folder, which no file is, even though the
  // resolved form drops the trailing step.
  std::string last = fs::path(path).filename().string();
  if (last.empty() || last == ".") return respond(text_response(404, "file not found: " + path));
  // Only a regular file is an asset: a pipe, a device or a folder is not found,
  // and opening one neither waits for a writer nor follows a link put in since the check.
  int fd = open_resolved_file(c.resolved);
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (fd >= 0) ::close(fd);
    return respond(text_response(404, "file not found: " + path));
  }
  auto file = std::make_shared<FileBody>(fd, static_cast<uint64_t>(st.st_size));
  if (file->size > kMaxAssetBytes)
    return respond(text_response(413, "file too large to show: " + path + " holds " + std::to_string(file->size) +
                                          " bytes, more than the " + std::to_string(kMaxAssetBytes) +
                                          " an uploaded file may have"));
  Response r{200, std::string(mime_for_path(c.resolved.string())), {}, {}, std::move(file)};
  // An uploaded file is shown, never run: an SVG with script stays inert.
  r.headers = {{"X-Content-Type-Options", "nosniff"},
               {"Content-Security-Policy", "sandbox; default-src 'none'; img-src data:; style-src 'unsafe-inline'"},
               {"Cache-Control", "no-cache"}};
  respond(std::move(r));
}

void serve_page(Shell& shell, const Request& req, Respond& respond) {
  if (req.method != "GET" && req.method != "HEAD") return respond(text_response(405, "method not allowed"));
  std::string path = percent_decode(req.path, false);
  while (!path.empty() && path[0] == '/') path.erase(0, 1);
  if (path.empty()) path = shell.context.config.window.page;
  // A sender that decodes Brotli gets the stored bytes as they are.
  const PageFile* stored = req.takes_brotli ? find_page_file(shell.context.pages, path) : nullptr;
  if (stored) {
    std::string body(reinterpret_cast<const char*>(stored->data), stored->size);
    return respond(Response{200,
                            std::string(stored->mime),
                            std::move(body),
                            {{"Cache-Control", "no-cache"}, {"Content-Encoding", "br"}, {"Vary", "Accept-Encoding"}}});
  }
  std::string_view mime;
  auto content = read_page_file(shell.context.pages, path, &mime);
  if (!content) return respond(text_response(404, "not found: /" + path));
  Response r{200, std::string(mime), std::move(*content), {{"Cache-Control", "no-cache"}, {"Vary", "Accept-Encoding"}}};
  respond(std::move(r));
}

// The generation a page sends in its header; none when absent or not a number
// (such a request, from a test or a tool, is not held to any file).
std::optional<uint64_t> sent_generation(std::string_view value) {
  uint64_t n = 0;
  auto [end, err] = std::from_chars(value.data(), value.data() + value.size(), n);
  if (value.empty() || err != std::errc() || end != value.data() + value.size()) return std::nullopt;
  return n;
}

}  // namespace

FileBody::~FileBody() {
  if (fd >= 0) ::close(fd);
}

Response error_response(std::string_view text) { return {400, "application/json", json_text(text), {}}; }

void remove_unfinished_writes(Shell& shell) {
  std::lock_guard lock(shell.writes.mutex);
  shell.writes.ending = true;
  // The target of each is still as it was: its write never reached the rename.
  for (const fs::path& temp : shell.writes.temporaries) ::unlink(temp.c_str());
  shell.writes.temporaries.clear();
}

void init_shell_scope(Shell& shell) {
  shell.scope.data_dir = shell.app.data_dir;
  shell.scope.files = shell.context.config.permissions.file_scope;
  shell.scope.assets = shell.context.config.security.asset_scope;
}

void handle_request(Shell& shell, Request req, Respond respond) {
  std::string_view path = req.path;
  if (path.rfind("/ipc/", 0) == 0) {
    if (req.method != "POST") return respond(text_response(405, "method not allowed"));
    std::string name = percent_decode(path.substr(5), false);
    std::string body = req.body.empty() ? std::string("{}") : std::move(req.body);
    // The page learns the generation from its answers and sends it back with each
    // command (see database_generation). It is read before the command runs: an
    // answer that races a restore names the older file, so that page is refused.
    std::string generation = std::to_string(shell.app.pool->generation.load());
    dispatch(
        shell.app, name, std::move(body),
        [respond, generation](bool ok, std::string text) {
          Response r = ok ? json_response(std::move(text)) : error_response(text);
          r.headers.emplace_back(kGenerationHeader, generation);
          respond(std::move(r));
        },
        sent_generation(req.database));
  } else if (path.rfind("/shell/", 0) == 0) {
    serve_shell(shell, percent_decode(path.substr(7), false), req, respond);
  } else if (path.rfind("/asset/", 0) == 0) {
    serve_asset(shell, path.substr(7), req, respond);
  } else {
    serve_page(shell, req, respond);
  }
}

}  // namespace vc
