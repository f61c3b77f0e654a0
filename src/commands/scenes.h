// Commands of the scenes group, and the scene pieces the other structure commands
// share: the scene select, the read of one scene and the delete of one scene with
// every row that refers to it.
#pragma once
#include <string>
#include <string_view>

#include "db/pool.h"
#include "lib/app.h"
#include "lib/args.h"
#include "lib/records.h"

namespace vc {

// What a split answers of the source scene: its id and new word count only.
struct SplitSceneOriginal {
  std::string id;
  int64_t word_count = 0;
  static constexpr auto fields() {
    return std::tuple{field("id", &SplitSceneOriginal::id), field("word_count", &SplitSceneOriginal::word_count)};
  }
};

// Every column of a scene with its chapter's title and its book's title and id;
// callers add their own condition.
extern const char* const kSceneSelect;

// What a change of a scene that does not exist answers; the Write workspace shows
// the same words when its scene is gone.
inline constexpr std::string_view kSceneNotFound = "Scene not found";

// One scene as SceneWithTitles; fails with the no-rows text when it does not exist
// (or its chapter or book row is missing).
SceneWithTitles fetch_scene_by_id(Connection& c, const std::string& scene_id);

// Deletes the rows that refer to a scene (cast links, revisions, perspectives with
// their cast links), each kind before the rows it refers to; the scene row stays.
void delete_scene_references(Connection& c, const std::string& scene_id);

// Deletes the scene after every row that refers to it. Run inside the caller's
// transaction.
void delete_scene_cascade(Connection& c, const std::string& scene_id);

// Deletes the referring rows of every scene that a fixed statement of the caller
// selects (one "?" bound to `param`, an `id` column); the scene rows stay.
void delete_references_of_scenes(Connection& c, std::string_view select_scene_ids, const std::string& param);

std::string create_scene(App& app, Args& args);
std::string update_scene(App& app, Args& args);
std::string delete_scene(App& app, Args& args);
std::string list_scenes(App& app, Args& args);
std::string list_project_scenes(App& app, Args& args);
std::string reparent_scene(App& app, Args& args);
std::string split_scene(App& app, Args& args);
std::string merge_scenes(App& app, Args& args);
std::string resequence_chapter_scenes(App& app, Args& args);

}  // namespace vc
