// Commands of the perspectives group: perspectives of a scene and their cast.
#pragma once
#include <string>

#include "lib/app.h"
#include "lib/args.h"
#include "lib/records.h"

namespace vc {

struct PerspectiveCharacterBrief {
  std::string id, name, role;
  OptText avatar_url;
  static constexpr auto fields() {
    using R = PerspectiveCharacterBrief;
    return std::tuple{field("id", &R::id), field("name", &R::name), field("role", &R::role),
                      field("avatar_url", &R::avatar_url)};
  }
};

struct PerspectivePlaceBrief {
  std::string id, name;
  OptText atmosphere, image_url;
  static constexpr auto fields() {
    using R = PerspectivePlaceBrief;
    return std::tuple{field("id", &R::id), field("name", &R::name), field("atmosphere", &R::atmosphere),
                      field("image_url", &R::image_url)};
  }
};

// The head of a statement that moves perspectives back to their own scene's
// chapter and book; the caller adds which ones. Deleting the book or chapter a
// perspective is shown in would otherwise leave it pointing at nothing, and every
// read of perspectives joins its placement.
extern const char* const kMovePerspectivesHome;

std::string create_perspective(App& app, Args& args);
std::string get_perspective(App& app, Args& args);
std::string update_perspective(App& app, Args& args);
std::string delete_perspective(App& app, Args& args);
std::string list_perspectives(App& app, Args& args);
std::string assign_character_to_perspective(App& app, Args& args);
std::string unassign_character_from_perspective(App& app, Args& args);
std::string assign_place_to_perspective(App& app, Args& args);
std::string unassign_place_from_perspective(App& app, Args& args);

}  // namespace vc
