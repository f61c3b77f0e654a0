// Commands of the relationships group.
#pragma once
#include <string>

#include "db/pool.h"
#include "lib/app.h"
#include "lib/args.h"
#include "lib/record.h"

namespace vc {

// A directed relationship with the current names of both of its characters.
struct CharacterRelationship {
  std::string id, character_id, target_character_id, type;
  std::optional<std::string> description;
  std::string character_name, target_character_name, created_at, updated_at;
  static constexpr auto fields() {
    using R = CharacterRelationship;
    return std::tuple{field("id", &R::id),
                      field("character_id", &R::character_id),
                      field("target_character_id", &R::target_character_id),
                      field("type", &R::type),
                      field("description", &R::description),
                      field("character_name", &R::character_name),
                      field("target_character_name", &R::target_character_name),
                      field("created_at", &R::created_at),
                      field("updated_at", &R::updated_at)};
  }
};

// The relationship with this id; fails with the no-rows text when there is none.
CharacterRelationship fetch_relationship_by_id(Connection& c, const std::string& id);

std::string list_character_relationships(App& app, Args& args);
std::string create_character_relationship(App& app, Args& args);
std::string update_character_relationship(App& app, Args& args);
std::string delete_character_relationship(App& app, Args& args);

}  // namespace vc
