// Commands of the characters group.
#pragma once
#include <string>

#include "db/pool.h"
#include "lib/app.h"
#include "lib/args.h"
#include "lib/records.h"

namespace vc {

// The character with this id; fails with the no-rows text when there is none.
Character fetch_character_by_id(Connection& c, const std::string& id);

std::string create_character(App& app, Args& args);
std::string get_character(App& app, Args& args);
std::string update_character(App& app, Args& args);
std::string delete_character(App& app, Args& args);
std::string list_characters(App& app, Args& args);

}  // namespace vc
