#include "lib/dispatch.h"

#include <exception>

#include "lib/args_body.h"
#include "lib/failure.h"

namespace vc {

namespace {

// The text of an exception a command was not meant to throw (a fault of the
// program, or no memory left). It is answered like any failure: let out, it would
// end the worker's thread and with it the program and every save in flight.
std::string unexpected_failure_text() {
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown failure";
  }
}

}  // namespace

void run_command(App& app, const CommandEntry& entry, std::string_view args_json, const AnswerFn& answer,
                 std::optional<uint64_t> generation) {
  bool ok = true;
  std::string text;
  try {
    ArgsBody body = parse_args_body(args_json);
    Args args{body.json, entry.name, body.unreadable};
    args.deferring = entry.reach == Reach::database_only;
    args.database_generation = generation;
    try {
      text = entry.run(app, args);
    } catch (const CommandFailure& f) {
      ok = false;
      text = f.text;
    } catch (...) {
      ok = false;
      text = unexpected_failure_text();
    }
    // A kept argument failure is the answer, whatever the command did after it.
    if (args.failure) {
      ok = false;
      text = std::move(*args.failure);
    }
  } catch (...) {
    ok = false;
    text = unexpected_failure_text();
  }
  answer(ok, std::move(text));
}

void dispatch(App& app, const CommandEntry& entry, RequestText args_json, AnswerFn answer,
              std::optional<uint64_t> generation) {
  auto task = [&app, &entry, args_json = std::move(args_json), answer = std::move(answer), generation] {
    run_command(app, entry, args_json.view(), answer, generation);
  };
  if (entry.own_thread)
    spawn_own_thread(app.tasks, std::move(task));
  else
    spawn(app.tasks, std::move(task));
}

bool dispatch(App& app, std::string_view name, RequestText args_json, AnswerFn answer,
              std::optional<uint64_t> generation) {
  const CommandEntry* entry = find_command_entry(name);
  if (!entry) {
    answer(false, "Command " + std::string(name) + " not found");
    return false;
  }
  // The task holds the request itself; the entry (and its name) live in the table.
  dispatch(app, *entry, std::move(args_json), std::move(answer), generation);
  return true;
}

}  // namespace vc
