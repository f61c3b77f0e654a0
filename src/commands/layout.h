// Commands of the layout group: a book's current layout settings (the layout
// document and the cover reference) and its named revisions of them.
#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "db/pool.h"
#include "lib/app.h"
#include "lib/args.h"
#include "lib/records.h"

namespace vc {

// A book revision as listed and as created; unlike the single revision, its keys
// are snake case.
struct BookRevisionSummary {
  std::string id, name;
  OptText notes;
  std::string created_at;
  static constexpr auto fields() {
    using R = BookRevisionSummary;
    return std::tuple{field("id", &R::id), field("name", &R::name), field("notes", &R::notes),
                      field("created_at", &R::created_at)};
  }
};

// Deepest nesting of arrays and objects a layout document may have; anything
// deeper is refused when saved and reads as no document when loaded.
inline constexpr size_t kLayoutMaxDepth = 128;

struct StoredLayout {
  std::optional<nlohmann::json> document;
  std::optional<std::string> cover;
};

// The stored form of a document: compact JSON, object members sorted by key at
// every depth. The document must be within kLayoutMaxDepth.
std::string layout_document_text(const nlohmann::json& document);
// A stored document text read back; nothing when it is no JSON value or nests too deep.
std::optional<nlohmann::json> parse_layout_document(std::string_view text);

StoredLayout load_layout_settings(Connection& c, const std::string& book_id);
void store_layout_settings(Connection& c, const std::string& book_id, const std::optional<nlohmann::json>& document,
                           const std::optional<std::string>& cover);

std::string get_book_layout_settings(App& app, Args& args);
std::string save_book_layout_settings(App& app, Args& args);
std::string list_book_revisions(App& app, Args& args);
std::string create_book_revision(App& app, Args& args);
std::string get_book_revision(App& app, Args& args);
std::string restore_book_revision(App& app, Args& args);
std::string delete_book_revision(App& app, Args& args);

}  // namespace vc
