#include "lib/dispatch.h"

#include <exception>

#include "lib/args_body.h"
#include "lib/failure.h"

namespace vc {

void run_command(App& app, const CommandEntry& entry, std::string_view args_json, const AnswerFn& answer) {
  ArgsBody body = parse_args_body(args_json);
  Args args{body.json, entry.name, body.unreadable};
  args.deferring = entry.reach == Reach::database_only;
  std::string text;
  bool ok = true;
  try {
    text = entry.run(app, args);
  } catch (const CommandFailure& f) {
    ok = false;
    text = f.text;
  } catch (const std::exception& e) {
    ok = false;
    text = e.what();
  }
  // A kept argument failure is the answer, whatever the command did after it.
  if (args.failure) {
    ok = false;
    text = std::move(*args.failure);
  }
  answer(ok, std::move(text));
}

bool dispatch(App& app, std::string_view name, RequestText args_json, AnswerFn answer) {
  const CommandEntry* entry = find_command_entry(name);
  if (!entry) {
    answer(false, "Command " + std::string(name) + " not found");
    return false;
  }
  // The task holds the request itself; the entry (and its name) live in the table.
  auto task = [&app, entry, args_json = std::move(args_json), answer = std::move(answer)] {
    run_command(app, *entry, args_json.view(), answer);
  };
  if (entry->own_thread)
    spawn_own_thread(app.tasks, std::move(task));
  else
    spawn(app.tasks, std::move(task));
  return true;
}

}  // namespace vc
