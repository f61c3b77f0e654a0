#include "lib/dispatch.h"

#include <exception>

#include "lib/args_body.h"
#include "lib/failure.h"

namespace vc {

bool dispatch(App& app, std::string_view name, std::string args_json, AnswerFn answer) {
  const CommandEntry* entry = find_command_entry(name);
  if (!entry) {
    answer(false, "Command " + std::string(name) + " not found");
    return false;
  }
  CommandFn run = entry->run;
  auto start = entry->own_thread ? spawn_own_thread : spawn;
  start(app.tasks,
        [&app, run, name = std::string(name), args_json = std::move(args_json), answer = std::move(answer)]() mutable {
          ArgsBody body = parse_args_body(args_json);
          Args args{body.json, name, body.unreadable};
          std::string text;
          bool ok = true;
          try {
            text = run(app, args);
          } catch (const CommandFailure& f) {
            ok = false;
            text = f.text;
          } catch (const std::exception& e) {
            ok = false;
            text = e.what();
          }
          answer(ok, std::move(text));
        });
  return true;
}

}  // namespace vc
