// Reads a request's body as the JSON arguments of a command.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace vc {

struct ArgsBody {
  nlohmann::json json;
  // Why the body is not JSON (the parser's reason); empty when it is.
  std::string unreadable;
};

// A lone UTF-16 surrogate escape ("\uD83D" without its other half, as pasted text
// can hold) is read as U+FFFD, so the rest of the text is still taken; any other
// fault of the body is kept as its reason.
ArgsBody parse_args_body(std::string_view body);

}  // namespace vc
