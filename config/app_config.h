// The application's build-time configuration: who it is, its one window, how the
// page is secured and what of the shell the page may call. Plain constant data;
// nothing here is read from a file or the environment.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vc {

struct Identity {
  std::string_view product_name;  // also the window title
  std::string_view version;       // "1.0.1"
  int version_major, version_minor, version_patch;
  std::string_view identifier;  // names the application-data folder
  std::string_view authors;
  std::string_view description;
  std::string_view package_name;
};

struct WindowConfig {
  std::string_view label;  // "main"
  std::string_view page;   // the stored page file the window opens
  std::string_view title;
  int width, height;          // initial inner size, logical pixels
  int min_width, min_height;  // minimum inner size
  bool resizable, maximizable, minimizable, closable, decorations;
};

// A path pattern: "$APPDATA" stands for the application-data folder; "**" as a
// whole component matches any number of levels below.
struct ScopeEntry {
  std::string_view path;
};

struct Scope {
  std::vector<ScopeEntry> allow;
  std::vector<ScopeEntry> deny;
};

struct SecurityConfig {
  std::string_view content_security_policy;  // empty: none added to the page
  bool freeze_prototype;
  Scope asset_scope;
};

// One grant of an operation: which windows may call it, and only from the
// application's own page.
struct Grant {
  bool local_only;
  std::vector<std::string_view> windows;
};

struct Permission {
  std::string operation;  // "<facility>:<operation>"
  std::vector<Grant> grants;
};

struct PermissionSet {
  std::vector<Permission> allowed;  // ordered by operation name
  std::vector<std::string_view> denied;
  Scope file_scope;  // the file-system facility's paths
};

// The icon is a 32x32 RGBA image.
inline constexpr int kIconSize = 32;

struct AppConfig {
  Identity identity;
  WindowConfig window;
  SecurityConfig security;
  PermissionSet permissions;
  std::vector<uint8_t> window_icon_rgba;  // kIconSize * kIconSize * 4 bytes
};

// Builds the configuration from its constants.
AppConfig build_app_config();

// Is `operation` granted to a request from window `window_label`?
// `local`: the request comes from the application's own page.
bool permits(const PermissionSet& set, std::string_view operation, std::string_view window_label, bool local);

}  // namespace vc
