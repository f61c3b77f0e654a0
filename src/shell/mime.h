// Content types by file extension, for the stored page files and the assets.
#pragma once
#include <string_view>

namespace vc {

// Lower-case extension match; "application/octet-stream" for anything unknown.
std::string_view mime_for_path(std::string_view path);

}  // namespace vc
