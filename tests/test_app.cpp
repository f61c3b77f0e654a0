/*
 * Builds the App under test, takes it down again, and gives tests two ways in: commands sent
 * through dispatch, and SQL run on connections from the App's own pool. The database is opened
 * before the workers start, and the workers stop before the pool is dropped and the folder
 * deleted.
 */
#include "test_app.h"

#include <future>
#include <stdexcept>

#include "db/query.h"
#include "db/schema.h"
#include "lib/dispatch.h"

namespace vc::testing {

std::filesystem::path make_temp_dir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "vesprel-test-XXXXXX").string();
  // mkdtemp writes the unique name over the X's in place, so it needs the string's own writable
  // buffer.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  return tmpl;
}

TestApp::TestApp() : dir(make_temp_dir()) {
  app.data_dir = dir;
  app.pool = init_database(database_path(dir));
  start_workers(app.tasks, 8);
}

TestApp::~TestApp() {
  stop_workers(app.tasks);
  app.pool.reset();
  // The error_code overload keeps a failed removal from throwing out of the destructor, which
  // would end the test run.
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

Reply TestApp::call(std::string_view command, const std::string& args_json) {
  std::promise<Reply> done;
  auto answer = done.get_future();
  dispatch(app, command, args_json, [&done](bool ok, std::string text) { done.set_value({ok, std::move(text)}); });
  return answer.get();
}

void TestApp::sql(const std::string& script) {
  Connection c = acquire(*app.pool);
  exec_script(c, script.c_str());
}

nlohmann::json TestApp::rows(const std::string& query) {
  Connection c = acquire(*app.pool);
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(c.db(), query.c_str(), -1, &st, nullptr) != SQLITE_OK)
    throw std::runtime_error(database_error(c.db()));
  nlohmann::json out = nlohmann::json::array();
  while (sqlite3_step(st) == SQLITE_ROW) {
    nlohmann::json row = nlohmann::json::array();
    for (int i = 0; i < sqlite3_column_count(st); ++i) {
      // SQLite types values rather than columns, so one column can give different JSON types from
      // row to row.
      switch (sqlite3_column_type(st, i)) {
        case SQLITE_INTEGER: row.push_back(sqlite3_column_int64(st, i)); break;
        case SQLITE_FLOAT: row.push_back(sqlite3_column_double(st, i)); break;
        case SQLITE_NULL: row.push_back(nullptr); break;
        default: row.push_back(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
      }
    }
    out.push_back(std::move(row));
  }
  sqlite3_finalize(st);
  return out;
}

}  // namespace vc::testing
