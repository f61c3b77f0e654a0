/*
 * Keeps the directed relationships between characters: lists them by source character, creates,
 * changes and deletes them. The select above every read joins the characters table twice, so a row
 * comes back only when both of its characters exist. Create and update write the bare row and then
 * answer through fetch_relationship_by_id, on the same connection, to pick up the two names.
 */
#include "commands/relationships.h"

#include "db/query.h"
#include "lib/clock.h"

namespace vc {

namespace {

// Both names are joined in at read time, so a renamed character shows its new name.
constexpr std::string_view kRelationshipSelect = R"sql(
    SELECT cr.id, cr.character_id, cr.target_character_id, cr.type,
           cr.description, cr.created_at, cr.updated_at,
           c1.name AS character_name, c2.name AS target_character_name
    FROM character_relationships cr
    JOIN characters c1 ON cr.character_id = c1.id
    JOIN characters c2 ON cr.target_character_id = c2.id
)sql";

}  // namespace

CharacterRelationship fetch_relationship_by_id(Connection& c, const std::string& id) {
  return query_one<CharacterRelationship>(c, std::string(kRelationshipSelect) + " WHERE cr.id = ?", id);
}

// Matches the source side only: a relationship from A to B is listed for A and not for B, oldest
// first.
std::string list_character_relationships(App& app, Args& args) {
  std::string character_id = args.text("characterId");
  if (args.failed()) return {};
  Connection c = acquire(app, args);
  return query_json<CharacterRelationship>(
      c, std::string(kRelationshipSelect) + " WHERE cr.character_id = ? ORDER BY cr.created_at ASC", character_id);
}

std::string create_character_relationship(App& app, Args& args) {
  std::string character_id = args.text("characterId");
  std::string target_character_id = args.text("targetCharacterId");
  std::string rel_type = args.text("relType");
  auto description = args.optional_text("description");
  if (args.failed()) return {};
  std::string id = new_record_id();
  std::string now = now_timestamp();

  Connection c = acquire(app, args);
  exec(c,
       "INSERT INTO character_relationships (id, character_id, target_character_id, type, description, created_at, "
       "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
       id, character_id, target_character_id, rel_type, description, now, now);
  // The names live in the characters table, so the answer has to be read back rather than built
  // from the arguments.
  return to_json(fetch_relationship_by_id(c, id));
}

std::string update_character_relationship(App& app, Args& args) {
  std::string id = args.text("id");
  auto rel_type = args.optional_text("relType");
  auto description = args.nullable_text("description");
  if (args.failed()) return {};

  // Only the type and description can change; the two characters are fixed at creation. A
  // description sent as null is cleared, one not sent is kept.
  PartialUpdate u("character_relationships", now_timestamp());
  if (rel_type) u.set("type", *rel_type);
  if (description.given) u.set("description", description.value);

  Connection c = acquire(app, args);
  exec(c, u.sql(), u.values, id);
  // For an id that matches no row the update changes nothing, and this fetch reports the failure.
  return to_json(fetch_relationship_by_id(c, id));
}

std::string delete_character_relationship(App& app, Args& args) {
  std::string id = args.text("id");
  if (args.failed()) return {};
  Connection c = acquire(app, args);
  exec(c, "DELETE FROM character_relationships WHERE id = ?", id);
  return "null";
}

}  // namespace vc
