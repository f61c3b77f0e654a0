// Commands of the revisions group: snapshots of a scene's or a perspective's title
// and text (manual, automatic and restore points) and their restore.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "lib/app.h"
#include "lib/args.h"
#include "lib/records.h"

namespace vc {

// One revision whole; `revision_type` is the `type` column.
struct SceneRevision {
  std::string id, scene_id;
  OptText perspective_id, title, content;
  int64_t word_count = 0;
  std::string revision_type;
  OptText label;
  std::string created_at;
  static constexpr auto fields() {
    using R = SceneRevision;
    return std::tuple{field("id", &R::id),
                      field("scene_id", &R::scene_id),
                      field("perspective_id", &R::perspective_id),
                      field("title", &R::title),
                      field("content", &R::content),
                      field("word_count", &R::word_count),
                      field("revision_type", &R::revision_type),
                      field("label", &R::label),
                      field("created_at", &R::created_at)};
  }
};

// A revision as listed: no text, so a long history lists cheaply.
struct SceneRevisionSummary {
  std::string id, revision_type;
  OptText label;
  int64_t word_count = 0;
  std::string created_at;
  static constexpr auto fields() {
    using R = SceneRevisionSummary;
    return std::tuple{field("id", &R::id), field("revision_type", &R::revision_type), field("label", &R::label),
                      field("word_count", &R::word_count), field("created_at", &R::created_at)};
  }
};

std::string list_revisions(App& app, Args& args);
std::string get_revision(App& app, Args& args);
std::string create_manual_revision(App& app, Args& args);
std::string create_auto_revision(App& app, Args& args);
std::string restore_revision(App& app, Args& args);

}  // namespace vc
