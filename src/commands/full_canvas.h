// Commands of the full_canvas group.
#pragma once
#include <string>

#include "lib/app.h"
#include "lib/args.h"

namespace vc {

std::string fetch_canvas_data(App& app, const Args& args);

// A scene's cast links and the scene-content save.
std::string assign_character_to_scene(App& app, const Args& args);
std::string unassign_character_from_scene(App& app, const Args& args);
std::string assign_place_to_scene(App& app, const Args& args);
std::string unassign_place_from_scene(App& app, const Args& args);
std::string save_scene_content(App& app, const Args& args);

}  // namespace vc
