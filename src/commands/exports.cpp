#include "commands/exports.h"

#include "db/query.h"
#include "lib/records.h"

namespace vc {

namespace {}  // namespace

std::string get_export_data(App& app, Args& args) {
  const std::string book_id = args.text("bookId");
  if (args.failed()) return {};
  Connection c = acquire(app, args);
  auto book = query_one<ExportBook>(c, "SELECT id, title, description FROM books WHERE id = ?", book_id);
  auto chapters = query_all<ExportChapterRow>(
      c, "SELECT id, title, sequence, image_url FROM chapters WHERE book_id = ? ORDER BY sequence", book_id);
  // Every statement runs before the answer is written, so a failure answers its
  // error alone and never a partial book.
  std::vector<std::vector<ExportScene>> scenes;
  scenes.reserve(chapters.size());
  for (const auto& chapter : chapters)
    scenes.push_back(query_all<ExportScene>(
        c, "SELECT id, title, content, sequence, word_count FROM scenes WHERE chapter_id = ? ORDER BY sequence",
        chapter.id));

  // The scene texts make up nearly all of the answer: one allocation holds it.
  size_t size = 256 + book.title.size();
  for (const auto& list : scenes)
    for (const auto& scene : list) size += 128 + scene.title.size() + (scene.content ? scene.content->size() : 0);
  std::string out;
  out.reserve(size + size / 16);
  out += "{\"book\":";
  append_value(out, book);
  out += ",\"chapters\":[";
  for (size_t i = 0; i < chapters.size(); ++i) {
    if (i) out += ',';
    ObjectWriter(out)
        .field("id", chapters[i].id)
        .field("title", chapters[i].title)
        .field("sequence", chapters[i].sequence)
        .field("image_url", chapters[i].image_url)
        .field("scenes", scenes[i])
        .end();
  }
  out += "]}";
  return out;
}

}  // namespace vc
