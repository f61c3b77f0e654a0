// Where the save dialog opens: the page suggests a file name, sometimes with a
// folder; without one the dialog would open in the program's working folder,
// which is no place an author looks for a book.
#pragma once
#include <filesystem>
#include <string_view>

namespace vc {

// The suggested path's folder when it names an existing one, else `last_used`
// when that still exists, else `documents`.
std::filesystem::path save_dialog_folder(std::string_view suggested, const std::filesystem::path& last_used,
                                         const std::filesystem::path& documents);

}  // namespace vc
