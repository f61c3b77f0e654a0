#include "lib/record.h"

#include <nlohmann/json.hpp>

namespace vc {

TextList parse_text_list(std::string_view stored) {
  TextList list;
  // The parser would skip a leading byte-order mark and stop at a NUL byte as if
  // the text ended there; neither is valid JSON text, so such a column reads as [].
  if (stored.starts_with("\xEF\xBB\xBF") || stored.find('\0') != std::string_view::npos) return list;
  auto value = nlohmann::json::parse(stored.begin(), stored.end(), nullptr, false);
  if (!value.is_array()) return list;
  for (const auto& item : value) {
    if (!item.is_string()) return {};
    list.items.push_back(item.get<std::string>());
  }
  return list;
}

std::string text_list_json(const std::vector<std::string>& items) {
  std::string out;
  append_value(out, items);
  return out;
}

}  // namespace vc
