/*
 * Tries folders in order of preference; the last is returned without checking that it exists.
 */
#include "shell/save_dialog_folder.h"

#include <system_error>

namespace fs = std::filesystem;

namespace vc {

fs::path save_dialog_folder(std::string_view suggested, const fs::path& last_used, const fs::path& documents) {
  std::error_code ec;
  fs::path given(suggested);
  // A bare "book.epub" is relative and falls through; with `ec`, a failed lookup reads as false
  // instead of throwing.
  if (given.is_absolute() && fs::is_directory(given.parent_path(), ec)) return given.parent_path();
  if (!last_used.empty() && fs::is_directory(last_used, ec)) return last_used;
  return documents;
}

}  // namespace vc
