// The single entry point for named commands, used by every transport (the
// window's bridge, the loopback HTTP mode, tests).
#pragma once
#include <functional>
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
void run_command(App& app, const CommandEntry& entry, std::string_view args_json, const AnswerFn& answer);

// Starts the named command on the task pool and returns at once. An unknown
// name is answered "Command {} not found" straight away and returns false.
bool dispatch(App& app, std::string_view name, std::string args_json, AnswerFn answer);

}  // namespace vc
