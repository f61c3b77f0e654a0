#include "shell/file_scope.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "db/database_files.h"
#include "shell/folder_claim.h"
#include "shell/url.h"

namespace fs = std::filesystem;

namespace vc {
namespace {

std::vector<std::string> components(const fs::path& p) {
  std::vector<std::string> out;
  for (const auto& c : p)
    if (c != "/" && !c.empty()) out.push_back(c.string());
  return out;
}

// "*" and "?" within one component.
bool component_matches(std::string_view pat, std::string_view text) {
  if (pat.empty()) return text.empty();
  if (pat[0] == '*') {
    for (size_t i = 0; i <= text.size(); ++i)
      if (component_matches(pat.substr(1), text.substr(i))) return true;
    return false;
  }
  if (text.empty()) return false;
  if (pat[0] != '?' && pat[0] != text[0]) return false;
  return component_matches(pat.substr(1), text.substr(1));
}

// "**" matches any number of components; a trailing "**" at least one, so
// "$APPDATA/**" covers what lies below the folder and not the folder itself.
bool components_match(const std::vector<std::string>& pat, size_t pi, const std::vector<std::string>& path, size_t xi) {
  if (pi == pat.size()) return xi == path.size();
  if (pat[pi] == "**") {
    size_t least = pi + 1 == pat.size() ? 1 : 0;
    for (size_t skip = least; xi + skip <= path.size(); ++skip)
      if (components_match(pat, pi + 1, path, xi + skip)) return true;
    return false;
  }
  if (xi == path.size() || !component_matches(pat[pi], path[xi])) return false;
  return components_match(pat, pi + 1, path, xi + 1);
}

bool has_parent_step(const fs::path& p) {
  for (const auto& c : p)
    if (c == "..") return true;
  return false;
}

fs::path to_path(std::string_view text) {
  std::string s(text);
  if (s.rfind("file://", 0) == 0) s = percent_decode(s.substr(7), false);
  return fs::path(s);
}

fs::path resolved_data_dir(const FileScope& scope) {
  try {
    return resolve_links(scope.data_dir);
  } catch (const std::exception&) {
    return scope.data_dir.lexically_normal();
  }
}

bool denied(const Scope& patterns, const fs::path& data_dir, const fs::path& path) {
  // The database and its companions are never the page's to write or read: one
  // stray write there makes every later save fail and the next start refuse the file.
  if (is_database_file(data_dir / kDatabaseFileName, path)) return true;
  // Nor the lock and the socket that stand for the running program: a file put in
  // the lock's place lets a second copy start on the same database.
  if (path == data_dir / kFolderLockName || path == data_dir / kRaiseSocketName) return true;
  for (const auto& d : patterns.deny)
    if (scope_pattern_matches(d.path, data_dir, path)) return true;
  return false;
}

bool allowed(const Scope& patterns, const fs::path& data_dir, const fs::path& path) {
  for (const auto& a : patterns.allow)
    if (scope_pattern_matches(a.path, data_dir, path)) return true;
  return false;
}

// A file chosen in the save dialog as the page will name it: its folder resolved,
// its own name not, so a link standing under that name is replaced, never followed.
fs::path as_named(const fs::path& path) {
  fs::path name = path.filename();
  if (name.empty() || name == ".") return resolve_links(path);
  return resolve_links(path.parent_path()) / name;
}

PathCheck check(FileScope& scope, const Scope& patterns, std::string_view text) {
  PathCheck r;
  fs::path p = to_path(text);
  if (has_parent_step(p)) {
    r.error = kTraverseRefusal;
    return r;
  }
  if (p.empty() || !p.is_absolute()) p = scope.data_dir / p;
  std::string forbidden = "forbidden path: " + p.string();
  fs::path resolved, named;
  try {
    resolved = resolve_links(p);
    named = as_named(p);
  } catch (const std::exception&) {
    r.error = forbidden;
    return r;
  }
  fs::path data_dir = resolved_data_dir(scope);
  if (!denied(patterns, data_dir, resolved) && allowed(patterns, data_dir, resolved)) {
    r.ok = true;
    r.resolved = resolved;
    return r;
  }
  // A confirmed file is acted on under its own name, wherever a link there points.
  if (!denied(patterns, data_dir, named)) {
    std::lock_guard lock(scope.mutex);
    for (const auto& f : scope.allowed_files)
      if (f == named) {
        r.ok = true;
        r.resolved = named;
        return r;
      }
  }
  r.error = forbidden;
  return r;
}

}  // namespace

fs::path resolve_links(const fs::path& path) {
  fs::path p = path.is_absolute() ? path : fs::absolute(path);
  for (int hops = 0; hops < 40; ++hops) {
    fs::path done = "/";
    std::vector<std::string> parts = components(p);
    bool followed = false;
    for (size_t i = 0; i < parts.size(); ++i) {
      const std::string& c = parts[i];
      if (c == ".") continue;
      if (c == "..") {
        done = done.parent_path();  // `done` holds no links, so its parent is its real parent
        continue;
      }
      fs::path next = done / c;
      std::error_code ec;
      auto st = fs::symlink_status(next, ec);
      if (!ec && fs::is_symlink(st)) {
        fs::path target = fs::read_symlink(next, ec);
        if (ec) throw std::runtime_error("unreadable link");
        fs::path rest;
        for (size_t j = i + 1; j < parts.size(); ++j) rest /= parts[j];
        p = (target.is_absolute() ? target : done / target) / rest;
        followed = true;
        break;
      }
      done = next;
    }
    if (!followed) return done;
  }
  throw std::runtime_error("too many levels of symbolic links");
}

bool scope_pattern_matches(std::string_view pattern, const fs::path& data_dir, const fs::path& path) {
  // Trailing separators in the path name the same folder.
  std::vector<std::string> target = components(path);
  size_t start = 0;
  std::string_view rest = pattern;
  if (rest.rfind("$APPDATA", 0) == 0) {
    // The folder is a place, not a pattern: its own name is compared literally,
    // so a "*" or "?" in it widens nothing.
    std::vector<std::string> base = components(data_dir);
    if (target.size() < base.size() || !std::equal(base.begin(), base.end(), target.begin())) return false;
    start = base.size();
    rest.remove_prefix(8);
  }
  return components_match(components(fs::path(std::string(rest))), 0, target, start);
}

int open_resolved_file(const fs::path& resolved) {
  std::vector<std::string> parts = components(resolved);
  if (!resolved.is_absolute() || parts.empty()) {
    errno = ENOENT;
    return -1;
  }
  int dir = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
  for (size_t i = 0; dir >= 0 && i + 1 < parts.size(); ++i) {
    int next = ::openat(dir, parts[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    int err = errno;
    ::close(dir);
    errno = err;
    dir = next;
  }
  if (dir < 0) return -1;
  int fd = ::openat(dir, parts.back().c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  int err = errno;
  ::close(dir);
  errno = err;
  return fd;
}

PathCheck check_file_path(FileScope& scope, std::string_view text) { return check(scope, scope.files, text); }

PathCheck check_asset_path(FileScope& scope, std::string_view text) { return check(scope, scope.assets, text); }

void allow_file(FileScope& scope, const fs::path& path) {
  fs::path named = as_named(path);
  std::lock_guard lock(scope.mutex);
  scope.allowed_files.push_back(named);
}

}  // namespace vc
