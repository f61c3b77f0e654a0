// Commands of the projects group.
#pragma once
#include <string>

#include "lib/app.h"
#include "lib/args.h"

namespace vc {

// The project select head; each caller adds its own condition.
extern const char* const kProjectSelect;

std::string list_projects(App& app, Args& args);
std::string create_project(App& app, Args& args);
std::string update_project(App& app, Args& args);
std::string delete_project(App& app, Args& args);

}  // namespace vc
