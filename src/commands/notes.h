// Commands of the notes group: the notes and frames of the plan canvas.
#pragma once
#include <string>

#include "lib/app.h"
#include "lib/args.h"

namespace vc {

std::string create_note(App& app, Args& args);
std::string update_note(App& app, Args& args);
std::string delete_note(App& app, Args& args);
std::string create_frame(App& app, Args& args);
std::string update_frame(App& app, Args& args);
std::string delete_frame(App& app, Args& args);

}  // namespace vc
