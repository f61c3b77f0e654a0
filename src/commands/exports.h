// Commands of the exports group: the text of one book in reading order, from which
// the page prints, previews and exports it.
#pragma once
#include <string>

#include "lib/app.h"
#include "lib/args.h"
#include "lib/records.h"

namespace vc {

struct ExportBook {
  std::string id, title;
  OptText description;
  static constexpr auto fields() {
    return std::tuple{field("id", &ExportBook::id), field("title", &ExportBook::title),
                      field("description", &ExportBook::description)};
  }
};

// A chapter as read; answered with its scenes attached.
struct ExportChapterRow {
  std::string id, title;
  int64_t sequence = 0;
  OptText image_url;
  static constexpr auto fields() {
    using R = ExportChapterRow;
    return std::tuple{field("id", &R::id), field("title", &R::title), field("sequence", &R::sequence),
                      field("image_url", &R::image_url)};
  }
};

struct ExportScene {
  std::string id, title;
  OptText content;
  int64_t sequence = 0, word_count = 0;
  static constexpr auto fields() {
    using R = ExportScene;
    return std::tuple{field("id", &R::id), field("title", &R::title), field("content", &R::content),
                      field("sequence", &R::sequence), field("word_count", &R::word_count)};
  }
};

std::string get_export_data(App& app, Args& args);

}  // namespace vc
