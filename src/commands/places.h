// Commands of the places group.
#pragma once
#include <string>

#include "db/pool.h"
#include "lib/app.h"
#include "lib/args.h"
#include "lib/records.h"

namespace vc {

// The place with this id; fails with the no-rows text when there is none.
Place fetch_place_by_id(Connection& c, const std::string& id);

std::string create_place(App& app, Args& args);
std::string get_place(App& app, Args& args);
std::string update_place(App& app, Args& args);
std::string delete_place(App& app, Args& args);
std::string list_places(App& app, Args& args);

}  // namespace vc
