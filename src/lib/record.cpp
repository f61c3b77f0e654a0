#include "lib/record.h"

#include <nlohmann/json.hpp>

namespace vc {

TextList parse_text_list(std::string_view stored) {
  TextList list;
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
