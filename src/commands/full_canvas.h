// Commands of the full_canvas group.
#pragma once
#include <string>

#include "lib/app.h"
#include "lib/args.h"
#include "lib/records.h"

namespace vc {

struct SceneCharacterBrief {
  std::string id, name, role;
  static constexpr auto fields() {
    using R = SceneCharacterBrief;
    return std::tuple{field("id", &R::id), field("name", &R::name), field("role", &R::role)};
  }
};

struct ScenePlaceBrief {
  std::string id, name;
  static constexpr auto fields() {
    using R = ScenePlaceBrief;
    return std::tuple{field("id", &R::id), field("name", &R::name)};
  }
};

std::string fetch_canvas_data(App& app, Args& args);
// One scene with its titles and its cast (SceneDetail).
std::string get_scene(App& app, Args& args);

// A scene's cast links and the scene-content save.
std::string assign_character_to_scene(App& app, Args& args);
std::string unassign_character_from_scene(App& app, Args& args);
std::string assign_place_to_scene(App& app, Args& args);
std::string unassign_place_from_scene(App& app, Args& args);
std::string save_scene_content(App& app, Args& args);

}  // namespace vc
