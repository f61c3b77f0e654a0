// Percent-encoding of request targets.
#pragma once
#include <string>
#include <string_view>

namespace vc {

// Decodes %XX escapes (an invalid escape is kept as it stands); with
// `plus_is_space` a "+" reads as a blank, as in a form-encoded query.
std::string percent_decode(std::string_view text, bool plus_is_space);

// The decoded value of `key` in a query string ("a=1&b=2"); empty when absent.
std::string query_value(std::string_view query, std::string_view key);

}  // namespace vc
