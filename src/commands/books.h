// Commands of the books group.
#pragma once
#include <string>

#include "lib/app.h"
#include "lib/args.h"

namespace vc {

std::string create_book(App& app, Args& args);
std::string get_book(App& app, Args& args);
std::string update_book(App& app, Args& args);
std::string delete_book(App& app, Args& args);
std::string list_books(App& app, Args& args);

}  // namespace vc
