// The single entry point for named commands, used by every transport (the
// window's bridge, the loopback HTTP mode, tests).
#pragma once
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "lib/app.h"
#include "lib/args.h"

namespace vc {

// ok: `text` is the answer's JSON text; !ok: `text` is the error text itself.
using AnswerFn = std::function<void(bool ok, std::string text)>;

// A command: reads its arguments, does its work and returns its answer as JSON
// text; fails by throwing CommandFailure (caught by the dispatcher), or, for an
// argument it could not read while its reader defers, by returning early: the
// dispatcher answers the reader's kept failure, whatever the command returned.
// Anything else a command throws is answered with its text as well.
using CommandFn = std::string (*)(App& app, Args& args);

// What a command touches besides its answer, which decides how its argument
// failures travel.
enum class Reach {
  // Files, the network or threads of its own: the reader throws at the first
  // failing argument, before any of them is touched.
  beyond_database,
  // Only the database, and only through acquire(app, args), which refuses to hand
  // out a connection after a failure: the reader keeps the failure and the command
  // answers without a throw.
  database_only,
};

struct CommandEntry {
  std::string_view name;
  CommandFn run;
  Reach reach;
  // Runs on a thread of its own rather than a worker (commands that wait on the
  // network for minutes must not hold up the database commands).
  bool own_thread = false;
};

// Exact, allocation-free lookup in the command table; nullptr when unknown.
CommandFn find_command(std::string_view name);
const CommandEntry* find_command_entry(std::string_view name);
// Every entry of the table, sorted by name.
std::span<const CommandEntry> command_table();

// Runs a command where it is called: reads its arguments, runs it and answers
// its result or its failure's text (what a command's task does on its worker).
// `generation`: the database generation the sender read its records from, if known.
void run_command(App& app, const CommandEntry& entry, std::string_view args_json, const AnswerFn& answer,
                 std::optional<uint64_t> generation = std::nullopt);

// A request's argument text as its task holds it. Most requests are short: those
// are copied into the task itself, so starting one allocates nothing and no
// worker frees a block that the sending thread allocated (glibc then takes both
// threads' heap locks). A longer text stays in the string the caller hands over,
// moved rather than copied.
class RequestText {
 public:
  static constexpr size_t kShortCapacity = 40;

  RequestText(std::string&& text) {  // NOLINT: made from whatever the caller has
    if (text.size() <= kShortCapacity)
      keep_short(text);
    else
      long_text_ = std::move(text);
  }
  RequestText(std::string_view text) {  // NOLINT
    if (text.size() <= kShortCapacity)
      keep_short(text);
    else
      long_text_ = text;
  }
  RequestText(const std::string& text) : RequestText(std::string_view(text)) {}  // NOLINT
  RequestText(const char* text) : RequestText(std::string_view(text)) {}         // NOLINT

  std::string_view view() const {
    return short_size_ == kLong ? std::string_view(long_text_) : std::string_view(short_text_, short_size_);
  }

 private:
  static constexpr uint8_t kLong = 0xff;
  void keep_short(std::string_view text) {
    std::memcpy(short_text_, text.data(), text.size());
    short_size_ = static_cast<uint8_t>(text.size());
  }

  std::string long_text_;
  char short_text_[kShortCapacity];
  uint8_t short_size_ = kLong;
};

// Starts the command of `entry` on the task pool (or its own thread) and returns
// at once. The entry must outlive the task, as the table's entries do.
void dispatch(App& app, const CommandEntry& entry, RequestText args_json, AnswerFn answer,
              std::optional<uint64_t> generation = std::nullopt);

// Starts the named command on the task pool and returns at once. An unknown
// name is answered "Command {} not found" straight away and returns false.
bool dispatch(App& app, std::string_view name, RequestText args_json, AnswerFn answer,
              std::optional<uint64_t> generation = std::nullopt);

}  // namespace vc
