#include "lib/run.h"

#include <cstdio>
#include <iostream>

#include "db/schema.h"
#include "lib/app.h"
#include "lib/failure.h"
#include "lib/json_out.h"

namespace vc {

int run(int, char**) {
  App app;
  try {
    app.data_dir = app_data_dir();
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  app.backup = backup_settings_from_env();
  auto path = database_path(app.data_dir);
  try {
    app.pool = init_database(path);
  } catch (const CommandFailure& f) {
    std::cerr << "Failed to initialize database: " << f.text << "\n";
    return 1;
  }
  std::string quoted;
  append_json_string(quoted, path.string());
  std::cout << "Database initialized at " << quoted << std::endl;
  return 0;
}

}  // namespace vc
