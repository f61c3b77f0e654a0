// A real App on a fresh SQLite file in a temporary folder, and a synchronous way
// to call a command through the dispatcher.
#pragma once
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "lib/app.h"

namespace vc::testing {

struct Reply {
  bool ok = false;
  std::string text;  // the answer's JSON text, or the error text
};

struct TestApp {
  std::filesystem::path dir;
  App app;

  TestApp();
  ~TestApp();

  Reply call(std::string_view command, const std::string& args_json = "{}");
  Reply call(std::string_view command, const nlohmann::json& args) { return call(command, args.dump()); }
  // Runs SQL directly on the file (setup and checks); throws on failure.
  void sql(const std::string& script);
  // The rows of a query, each as a JSON array of its column values.
  nlohmann::json rows(const std::string& query);
};

std::filesystem::path make_temp_dir();

}  // namespace vc::testing
