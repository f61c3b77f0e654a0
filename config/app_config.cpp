/*
 * Builds the application's constant configuration and answers whether a window may call an
 * operation. The table of operations by facility is flattened into names such as "fs:read", each
 * given the same grant, and then sorted. The permission check finds a name by binary search, so it
 * relies on that sort and on nobody appending to the list afterwards. No state is kept here: the
 * configuration is returned by value and handed back in by the caller.
 */
#include "config/app_config.h"

#include <algorithm>
#include <utility>

namespace vc {
namespace {

// The operations the main window's page may call, by facility. Most of them exist
// in the shell's vocabulary only; the services actually offered to the page are the
// few in src/shell/shell.cpp, each of which is checked against this list.
std::vector<std::pair<std::string_view, std::vector<std::string_view>>> granted_operations() {
  // Row order carries no meaning, because the joined names are sorted later. A bare name may
  // recur, as open does under dialog and fs, since the facility prefix keeps the two apart.
  return {
      {"app",
       {"bundle_type", "identifier", "name", "register_listener", "remove_listener", "shell_version", "version"}},
      {"dialog", {"message", "open", "save"}},
      {"event", {"emit", "emit_to", "listen", "unlisten"}},
      {"fs",
       {"copy_file",
        "create",
        "exists",
        "fstat",
        "ftruncate",
        "lstat",
        "mkdir",
        "open",
        "read",
        "read_dir",
        "read_file",
        "read_text_file",
        "read_text_file_lines",
        "read_text_file_lines_next",
        "remove",
        "rename",
        "seek",
        "stat",
        "truncate",
        "unwatch",
        "watch",
        "write",
        "write_file",
        "write_text_file"}},
      {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
      {"menu",
       {"append",
        "create_default",
        "get",
        "insert",
        "is_checked",
        "is_enabled",
        "items",
        "new",
        "popup",
        "prepend",
        "remove",
        "remove_at",
        "set_accelerator",
        "set_as_app_menu",
        "set_as_help_menu_for_nsapp",
        "set_as_window_menu",
        "set_as_windows_menu_for_nsapp",
        "set_checked",
        "set_enabled",
        "set_icon",
        "set_text",
        "text"}},
      {"opener", {"open_url"}},
      {"path", {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"}},
      {"resources", {"close"}},
      {"sql", {"close", "load", "select"}},
      {"tray",
       {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu",
        "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"}},
      {"webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
      {"window",
       {"available_monitors",
        "current_monitor",
        "cursor_position",
        "get_all_windows",
        "inner_position",
        "inner_size",
        "internal_toggle_maximize",
        "is_always_on_top",
        "is_closable",
        "is_decorated",
        "is_enabled",
        "is_focused",
        "is_fullscreen",
        "is_maximizable",
        "is_maximized",
        "is_minimizable",
        "is_minimized",
        "is_resizable",
        "is_visible",
        "monitor_from_point",
        "outer_position",
        "outer_size",
        "primary_monitor",
        "scale_factor",
        "theme",
        "title"}},
  };
}

// A small emblem: a gold page on midnight teal.
std::vector<uint8_t> make_icon() {
  // Four bytes per pixel: 32 * 32 * 4 = 4,096.
  std::vector<uint8_t> px(kIconSize * kIconSize * 4);
  for (int y = 0; y < kIconSize; ++y)
    for (int x = 0; x < kIconSize; ++x) {
      // Pixels are stored row by row from the top; x = 9, y = 6 starts at byte (6 * 32 + 9) * 4 =
      // 804.
      uint8_t* p = &px[(y * kIconSize + x) * 4];
      // The upper bounds are exclusive, so the page is 14 by 20 pixels, centred with margins of 9
      // at the sides and 6 above and below.
      bool page = x >= 9 && x < 23 && y >= 6 && y < 26;
      p[0] = page ? 0xC1 : 0x2B;
      p[1] = page ? 0x7F : 0x4C;
      p[2] = page ? 0x3E : 0x5E;
      p[3] = 0xFF;
    }
  return px;
}

}  // namespace

AppConfig build_app_config() {
  AppConfig c;
  // Filled by position, so the values must follow the field order of Identity. The version stands
  // here twice, as text and as three numbers, and both have to change together.
  c.identity = {"Vesprel Corvane",
                "1.0.1",
                1,
                0,
                1,
                "com.vesprel.corvane",
                "Vesprel",
                "Vesprel Corvane \u2014 offline writing workspace",
                "vesprel-corvane"};
  // The title reuses the product name, so identity must be set first. The sizes are 1280 by 800 at
  // the start and 900 by 600 at least.
  c.window = {"main", "index.html", c.identity.product_name, 1280, 800, 900, 600, true, true, true, true, true};
  c.security = {"", false, Scope{{{"$APPDATA/uploads/**"}}, {}}};

  // The leading true is local_only: the grant holds for the application's own page in the window
  // labelled main.
  Grant main_window{true, {"main"}};
  for (const auto& [facility, ops] : granted_operations())
    for (std::string_view op : ops) {
      c.permissions.allowed.push_back({std::string(facility) + ":" + std::string(op), {main_window}});
    }
  // permits() searches with this same ordering by operation; without the sort it could miss
  // granted names.
  std::sort(c.permissions.allowed.begin(), c.permissions.allowed.end(),
            [](const Permission& a, const Permission& b) { return a.operation < b.operation; });
  // Each of the two recursive application-data grants contributes the same pair.
  c.permissions.file_scope = Scope{{{"$APPDATA"}, {"$APPDATA/**"}, {"$APPDATA"}, {"$APPDATA/**"}}, {}};
  c.window_icon_rgba = make_icon();
  return c;
}

// Refuses by default: a denied name loses even if it is also allowed, and an unknown name is
// refused. Names and labels must match exactly. With the built configuration, "dialog:save" from
// "main" passes when local is true and fails when it is false.
bool permits(const PermissionSet& set, std::string_view operation, std::string_view window_label, bool local) {
  if (std::find(set.denied.begin(), set.denied.end(), operation) != set.denied.end()) return false;
  // lower_bound gives the first entry not less than the name, which need not be equal. A request
  // for "fs:zip" lands on "image:from_bytes", and the comparison that follows rejects it.
  auto it = std::lower_bound(set.allowed.begin(), set.allowed.end(), operation,
                             [](const Permission& p, std::string_view op) { return p.operation < op; });
  if (it == set.allowed.end() || it->operation != operation) return false;
  for (const Grant& g : it->grants) {
    // An unsuitable grant is skipped rather than ending the search, as a later one may still fit.
    if (g.local_only && !local) continue;
    if (std::find(g.windows.begin(), g.windows.end(), window_label) != g.windows.end()) return true;
  }
  return false;
}

}  // namespace vc
