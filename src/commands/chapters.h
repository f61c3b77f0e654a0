// Commands of the chapters group.
#pragma once
#include <string>

#include "lib/app.h"
#include "lib/args.h"

namespace vc {

// Each command takes its input from args and returns JSON text, or an empty string when an
// argument was rejected.
std::string create_chapter(App& app, Args& args);
std::string get_chapter(App& app, Args& args);
std::string list_chapters(App& app, Args& args);
std::string update_chapter(App& app, Args& args);
std::string delete_chapter(App& app, Args& args);
std::string reparent_chapter(App& app, Args& args);

}  // namespace vc
