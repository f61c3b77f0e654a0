// A command's failure travels as one text. Inside a command it is thrown as
// CommandFailure and caught by the dispatcher, which answers the text; it never
// leaves the command boundary as an exception.
#pragma once
#include <string>

namespace vc {

struct CommandFailure {
  std::string text;
};

[[noreturn]] inline void fail(std::string text) { throw CommandFailure{std::move(text)}; }

}  // namespace vc
