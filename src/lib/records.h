// The stored records the commands answer with. Each lists its fields once, in
// answer order; the name is both the result column read and the JSON key written.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "lib/record.h"

namespace vc {

using OptText = std::optional<std::string>;

// Having a static fields() is what makes this satisfy StoredRecord, so to_json and append_value
// accept it by itself, in an optional or in a vector, with no writing code per type. The records
// below work the same way.
struct ProjectSummary {
  // genres is a plain string, so it goes out as one quoted JSON string whatever it holds: the text
  // ["a"] is written as "[\"a\"]", not as an array. Making it a TextList would change the answer's
  // shape.
  std::string id, title, genres;
  // An unset OptText is written as null and a set but empty one as "", so the two stay distinct
  // for the reader of the answer. The key is there in both cases.
  OptText premise;
  std::string status;
  // The initializer matters: without it a default-constructed record would hold an indeterminate
  // number, whereas the strings and optionals start out empty by themselves.
  int64_t total_words = 0;
  std::string created_at, updated_at;
  // Last, so readers that know only the listed keys see them where they were;
  // the projects home shows progress against it.
  std::optional<int64_t> target_word_count;
  // Static, because write_fields asks the type and not an object for the list, then applies each
  // member pointer to the record at hand. A member that is declared but not listed here still
  // compiles; it is just missing from the JSON.
  static constexpr auto fields() {
    using R = ProjectSummary;
    // A tuple rather than an array, since each Field type carries its member's type: Field<R,
    // std::string> and Field<R, int64_t> cannot share an array. That type also picks the
    // append_value overload, so changing a member's type can change its JSON form.
    return std::tuple{field("id", &R::id),
                      field("title", &R::title),
                      field("genres", &R::genres),
                      field("premise", &R::premise),
                      field("status", &R::status),
                      field("total_words", &R::total_words),
                      field("created_at", &R::created_at),
                      field("updated_at", &R::updated_at),
                      field("target_word_count", &R::target_word_count)};
  }
};

struct Book {
  std::string id, project_id, title;
  OptText description;
  // An int64_t is written without a fraction, 3 as 3; as a double the same value would go out as
  // 3.0.
  int64_t sequence = 0;
  OptText image_url;
  std::string created_at, updated_at;
  static constexpr auto fields() {
    using R = Book;
    return std::tuple{field("id", &R::id),
                      field("project_id", &R::project_id),
                      field("title", &R::title),
                      field("description", &R::description),
                      field("sequence", &R::sequence),
                      field("image_url", &R::image_url),
                      field("created_at", &R::created_at),
                      field("updated_at", &R::updated_at)};
  }
};

// The order of the tuple in fields(), not that of the members, decides the order of the keys. The
// two agree here, and moving a member alone leaves the answer as it was.
struct Chapter {
  std::string id, book_id, title;
  OptText summary;
  int64_t sequence = 0;
  OptText image_url, book_title;
  std::string created_at, updated_at;
  static constexpr auto fields() {
    using R = Chapter;
    return std::tuple{field("id", &R::id),
                      field("book_id", &R::book_id),
                      field("title", &R::title),
                      field("summary", &R::summary),
                      field("sequence", &R::sequence),
                      field("image_url", &R::image_url),
                      field("book_title", &R::book_title),
                      field("created_at", &R::created_at),
                      field("updated_at", &R::updated_at)};
  }
};

// The scene's own values and those of its chapter and book share one flat object, hence the
// prefixes: title is the scene's, chapter_title and book_title are the others'.
struct SceneWithTitles {
  std::string id, chapter_id, title;
  OptText content;
  int64_t sequence = 0;
  OptText pov_character_id, time_of_day, mood;
  int64_t word_count = 0;
  std::string status;
  OptText image_url, ai_summary, chapter_title, book_title, book_id;
  std::string created_at, updated_at;
  // write_fields can put these keys into an object that then gets more. ObjectWriter does not look
  // for repeated keys, so whatever a caller adds must not reuse a name from this list.
  static constexpr auto fields() {
    using R = SceneWithTitles;
    return std::tuple{field("id", &R::id),
                      field("chapter_id", &R::chapter_id),
                      field("title", &R::title),
                      field("content", &R::content),
                      field("sequence", &R::sequence),
                      field("pov_character_id", &R::pov_character_id),
                      field("time_of_day", &R::time_of_day),
                      field("mood", &R::mood),
                      field("word_count", &R::word_count),
                      field("status", &R::status),
                      field("image_url", &R::image_url),
                      field("ai_summary", &R::ai_summary),
                      field("chapter_title", &R::chapter_title),
                      field("book_title", &R::book_title),
                      field("book_id", &R::book_id),
                      field("created_at", &R::created_at),
                      field("updated_at", &R::updated_at)};
  }
};

struct ScenePerspective {
  std::string id, scene_id, book_id, chapter_id;
  // title is optional here, unlike in SceneWithTitles, so a reader of this record has to expect
  // null for it.
  OptText title, ai_summary, pov_character_id, time_of_day, mood;
  std::string status;
  int64_t sequence = 0, word_count = 0;
  // The reverse of SceneWithTitles: these two titles are plain strings, so a missing value can
  // only show as "", not as null.
  std::string book_title, chapter_title, created_at, updated_at;
  static constexpr auto fields() {
    using R = ScenePerspective;
    return std::tuple{field("id", &R::id),
                      field("scene_id", &R::scene_id),
                      field("book_id", &R::book_id),
                      field("chapter_id", &R::chapter_id),
                      field("title", &R::title),
                      field("ai_summary", &R::ai_summary),
                      field("pov_character_id", &R::pov_character_id),
                      field("time_of_day", &R::time_of_day),
                      field("mood", &R::mood),
                      field("status", &R::status),
                      field("sequence", &R::sequence),
                      field("word_count", &R::word_count),
                      field("book_title", &R::book_title),
                      field("chapter_title", &R::chapter_title),
                      field("created_at", &R::created_at),
                      field("updated_at", &R::updated_at)};
  }
};

// traits: the stored JSON array text, parsed; text that is no array of strings reads as [].
struct Character {
  std::string id, project_id, name, role;
  OptText description, appearance;
  // One item that is not a string empties the whole list: ["a",1] parses to [] and not to ["a"].
  TextList traits;
  OptText backstory, avatar_url;
  std::string created_at, updated_at;
  static constexpr auto fields() {
    using R = Character;
    return std::tuple{field("id", &R::id),
                      field("project_id", &R::project_id),
                      field("name", &R::name),
                      field("role", &R::role),
                      field("description", &R::description),
                      field("appearance", &R::appearance),
                      field("traits", &R::traits),
                      field("backstory", &R::backstory),
                      field("avatar_url", &R::avatar_url),
                      field("created_at", &R::created_at),
                      field("updated_at", &R::updated_at)};
  }
};

struct Place {
  std::string id, project_id, name;
  OptText description, atmosphere, image_url;
  std::string created_at, updated_at;
  static constexpr auto fields() {
    using R = Place;
    return std::tuple{field("id", &R::id),
                      field("project_id", &R::project_id),
                      field("name", &R::name),
                      field("description", &R::description),
                      field("atmosphere", &R::atmosphere),
                      field("image_url", &R::image_url),
                      field("created_at", &R::created_at),
                      field("updated_at", &R::updated_at)};
  }
};

struct Note {
  std::string id, project_id, title, content;
  // With nothing in it this is written as [], not null, so the key holds an array in either case.
  TextList tags;
  std::string color, created_at, updated_at;
  static constexpr auto fields() {
    using R = Note;
    return std::tuple{field("id", &R::id),
                      field("project_id", &R::project_id),
                      field("title", &R::title),
                      field("content", &R::content),
                      field("tags", &R::tags),
                      field("color", &R::color),
                      field("created_at", &R::created_at),
                      field("updated_at", &R::updated_at)};
  }
};

struct Frame {
  std::string id, project_id, title, color, created_at, updated_at;
  static constexpr auto fields() {
    using R = Frame;
    return std::tuple{
        field("id", &R::id),       field("project_id", &R::project_id), field("title", &R::title),
        field("color", &R::color), field("created_at", &R::created_at), field("updated_at", &R::updated_at)};
  }
};

struct CanvasPosition {
  std::string id, project_id, entity_type, entity_id;
  // Doubles get a fraction digit even when whole: 0 is written as 0.0, 120 as 120.0 and 1234.5 as
  // 1234.5. An infinity or NaN has no JSON number and becomes null.
  double x = 0, y = 0, width = 0, height = 0;
  // Goes out as true or false, not as 0 or 1, because the bool overload of append_value matches
  // exactly.
  bool collapsed = false;
  std::string view_mode;
  static constexpr auto fields() {
    using R = CanvasPosition;
    return std::tuple{field("id", &R::id),
                      field("project_id", &R::project_id),
                      field("entity_type", &R::entity_type),
                      field("entity_id", &R::entity_id),
                      field("x", &R::x),
                      field("y", &R::y),
                      field("width", &R::width),
                      field("height", &R::height),
                      field("collapsed", &R::collapsed),
                      field("view_mode", &R::view_mode)};
  }
};

struct CanvasConnection {
  // Each end is a type and an id that belong together. Both are free text as far as this record
  // goes; nothing here checks them.
  std::string id, project_id, from_type, from_id, to_type, to_id, connection_type;
  OptText label, source_handle, target_handle;
  static constexpr auto fields() {
    using R = CanvasConnection;
    return std::tuple{field("id", &R::id),
                      field("project_id", &R::project_id),
                      field("from_type", &R::from_type),
                      field("from_id", &R::from_id),
                      field("to_type", &R::to_type),
                      field("to_id", &R::to_id),
                      field("connection_type", &R::connection_type),
                      field("label", &R::label),
                      field("source_handle", &R::source_handle),
                      field("target_handle", &R::target_handle)};
  }
};

// A bare pair with no id or timestamps of its own, written for example as
// {"scene_id":"s1","character_id":"c1"}.
struct SceneCharacterLink {
  std::string scene_id, character_id;
  static constexpr auto fields() {
    return std::tuple{field("scene_id", &SceneCharacterLink::scene_id),
                      field("character_id", &SceneCharacterLink::character_id)};
  }
};

struct ScenePlaceLink {
  std::string scene_id, place_id;
  static constexpr auto fields() {
    return std::tuple{field("scene_id", &ScenePlaceLink::scene_id), field("place_id", &ScenePlaceLink::place_id)};
  }
};

// Differs from SceneCharacterLink in its first key alone, yet the types are unrelated, so one
// cannot be passed for the other by mistake.
struct PerspectiveCharacterLink {
  std::string perspective_id, character_id;
  static constexpr auto fields() {
    return std::tuple{field("perspective_id", &PerspectiveCharacterLink::perspective_id),
                      field("character_id", &PerspectiveCharacterLink::character_id)};
  }
};

struct PerspectivePlaceLink {
  std::string perspective_id, place_id;
  static constexpr auto fields() {
    return std::tuple{field("perspective_id", &PerspectivePlaceLink::perspective_id),
                      field("place_id", &PerspectivePlaceLink::place_id)};
  }
};

}  // namespace vc
