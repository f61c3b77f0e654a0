/*
 * Brings a database file to the table layout the program expects, then hands out the pool opened
 * on it. The tables are created first and the migrations run after them, on one connection and
 * inside one transaction. Nothing records which steps a file has already had: the whole sequence
 * runs each time, so every step must either do nothing when repeated or fail in the one way that
 * is tolerated. Any other failure rolls everything back and reaches the caller of init_database,
 * which then gets no pool.
 */
#include "db/schema.h"

#include "db/query.h"

namespace vc {

// IF NOT EXISTS leaves an existing table untouched even when its columns differ, so a column added
// here reaches new files only; older files need an entry in kMigrations. The foreign keys have no
// ON DELETE action, so while they are enforced, child rows must be deleted before their parent.
// Columns without REFERENCES, such as entity_id or pov_character_id, are not checked and can
// outlive the row they name. Unique indexes treat NULLs as different from each other; the COALESCE
// on goal_month makes two goals of one type without a month collide. The updated_at defaults apply
// on insert only, so updates must set the column themselves.
const char* const kSchemaScript = R"sql(
CREATE TABLE IF NOT EXISTS projects (id TEXT PRIMARY KEY, title TEXT NOT NULL, genres TEXT DEFAULT '[]', premise TEXT, target_audience TEXT, tone_tags TEXT DEFAULT '[]', target_word_count INTEGER, target_date TEXT, status TEXT DEFAULT 'active', created_at TEXT NOT NULL DEFAULT (datetime('now')), updated_at TEXT NOT NULL DEFAULT (datetime('now')), deleted_at TEXT);
CREATE TABLE IF NOT EXISTS books (id TEXT PRIMARY KEY, project_id TEXT NOT NULL REFERENCES projects(id), title TEXT NOT NULL, description TEXT, sequence INTEGER DEFAULT 0, image_url TEXT, created_at TEXT NOT NULL DEFAULT (datetime('now')), updated_at TEXT NOT NULL DEFAULT (datetime('now')));
CREATE TABLE IF NOT EXISTS chapters (id TEXT PRIMARY KEY, book_id TEXT NOT NULL REFERENCES books(id), title TEXT NOT NULL, summary TEXT, sequence INTEGER DEFAULT 0, image_url TEXT, created_at TEXT NOT NULL DEFAULT (datetime('now')), updated_at TEXT NOT NULL DEFAULT (datetime('now')));
CREATE TABLE IF NOT EXISTS scenes (id TEXT PRIMARY KEY, chapter_id TEXT NOT NULL REFERENCES chapters(id), title TEXT NOT NULL, content TEXT, sequence INTEGER DEFAULT 0, pov_character_id TEXT, time_of_day TEXT, mood TEXT, word_count INTEGER DEFAULT 0, status TEXT DEFAULT 'draft', image_url TEXT, created_at TEXT NOT NULL DEFAULT (datetime('now')), updated_at TEXT NOT NULL DEFAULT (datetime('now')));
CREATE TABLE IF NOT EXISTS characters (id TEXT PRIMARY KEY, project_id TEXT NOT NULL REFERENCES projects(id), name TEXT NOT NULL, role TEXT DEFAULT 'Supporting', description TEXT, appearance TEXT, traits TEXT DEFAULT '[]', backstory TEXT, avatar_url TEXT, created_at TEXT NOT NULL DEFAULT (datetime('now')), updated_at TEXT NOT NULL DEFAULT (datetime('now')));
CREATE TABLE IF NOT EXISTS places (id TEXT PRIMARY KEY, project_id TEXT NOT NULL REFERENCES projects(id), name TEXT NOT NULL, description TEXT, atmosphere TEXT, image_url TEXT, created_at TEXT NOT NULL DEFAULT (datetime('now')), updated_at TEXT NOT NULL DEFAULT (datetime('now')));
CREATE TABLE IF NOT EXISTS notes (id TEXT PRIMARY KEY, project_id TEXT NOT NULL REFERENCES projects(id), title TEXT NOT NULL DEFAULT '', content TEXT NOT NULL DEFAULT '', tags TEXT DEFAULT '[]', color TEXT DEFAULT 'yellow', created_at TEXT NOT NULL DEFAULT (datetime('now')), updated_at TEXT NOT NULL DEFAULT (datetime('now')));
CREATE TABLE IF NOT EXISTS frames (id TEXT PRIMARY KEY, project_id TEXT NOT NULL REFERENCES projects(id), title TEXT NOT NULL DEFAULT '', color TEXT DEFAULT 'teal', created_at TEXT NOT NULL DEFAULT (datetime('now')), updated_at TEXT NOT NULL DEFAULT (datetime('now')));
CREATE TABLE IF NOT EXISTS canvas_positions (id TEXT PRIMARY KEY, project_id TEXT NOT NULL REFERENCES projects(id), entity_type TEXT NOT NULL, entity_id TEXT NOT NULL, x REAL NOT NULL DEFAULT 0, y REAL NOT NULL DEFAULT 0, width REAL NOT NULL DEFAULT 240, height REAL NOT NULL DEFAULT 200, collapsed INTEGER DEFAULT 0, view_mode TEXT DEFAULT 'default', UNIQUE(project_id, entity_type, entity_id, view_mode));
CREATE TABLE IF NOT EXISTS canvas_connections (id TEXT PRIMARY KEY, project_id TEXT NOT NULL REFERENCES projects(id), from_type TEXT NOT NULL, from_id TEXT NOT NULL, to_type TEXT NOT NULL, to_id TEXT NOT NULL, connection_type TEXT DEFAULT 'scene_to_scene', label TEXT, source_handle TEXT, target_handle TEXT);
CREATE TABLE IF NOT EXISTS scene_characters (scene_id TEXT NOT NULL REFERENCES scenes(id), character_id TEXT NOT NULL REFERENCES characters(id), PRIMARY KEY (scene_id, character_id));
CREATE TABLE IF NOT EXISTS scene_places (scene_id TEXT NOT NULL REFERENCES scenes(id), place_id TEXT NOT NULL REFERENCES places(id), PRIMARY KEY (scene_id, place_id));
CREATE TABLE IF NOT EXISTS character_relationships (id TEXT PRIMARY KEY, character_id TEXT NOT NULL REFERENCES characters(id), target_character_id TEXT NOT NULL REFERENCES characters(id), type TEXT NOT NULL DEFAULT 'Other', description TEXT, created_at TEXT NOT NULL DEFAULT (datetime('now')), updated_at TEXT NOT NULL DEFAULT (datetime('now')));
CREATE TABLE IF NOT EXISTS scene_revisions (id TEXT PRIMARY KEY, scene_id TEXT NOT NULL REFERENCES scenes(id), title TEXT, content TEXT, word_count INTEGER DEFAULT 0, type TEXT DEFAULT 'auto', created_at TEXT NOT NULL DEFAULT (datetime('now')));
CREATE TABLE IF NOT EXISTS writing_goals (id TEXT PRIMARY KEY, type TEXT NOT NULL, word_count INTEGER NOT NULL, goal_date TEXT, goal_month TEXT, created_at TEXT NOT NULL DEFAULT (datetime('now')), updated_at TEXT NOT NULL DEFAULT (datetime('now')));
CREATE UNIQUE INDEX IF NOT EXISTS idx_writing_goals_type_month ON writing_goals (type, COALESCE(goal_month, ''));
CREATE TABLE IF NOT EXISTS writing_sessions (id TEXT PRIMARY KEY, date TEXT NOT NULL UNIQUE, words_added INTEGER NOT NULL DEFAULT 0, words_removed INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS scene_perspectives (id TEXT PRIMARY KEY, scene_id TEXT NOT NULL REFERENCES scenes(id), book_id TEXT NOT NULL, chapter_id TEXT NOT NULL, title TEXT, content TEXT, ai_summary TEXT, pov_character_id TEXT, time_of_day TEXT, mood TEXT, status TEXT NOT NULL DEFAULT 'draft', sequence INTEGER NOT NULL DEFAULT 0, word_count INTEGER NOT NULL DEFAULT 0, created_at TEXT NOT NULL DEFAULT (datetime('now')), updated_at TEXT NOT NULL DEFAULT (datetime('now')));
CREATE TABLE IF NOT EXISTS perspective_characters (perspective_id TEXT NOT NULL REFERENCES scene_perspectives(id), character_id TEXT NOT NULL REFERENCES characters(id), PRIMARY KEY (perspective_id, character_id));
CREATE TABLE IF NOT EXISTS perspective_places (perspective_id TEXT NOT NULL REFERENCES scene_perspectives(id), place_id TEXT NOT NULL REFERENCES places(id), PRIMARY KEY (perspective_id, place_id));
CREATE TABLE IF NOT EXISTS book_layout_settings (book_id TEXT PRIMARY KEY REFERENCES books(id), layout_settings TEXT, cover_image_url TEXT, updated_at TEXT NOT NULL DEFAULT (datetime('now')));
CREATE TABLE IF NOT EXISTS book_revisions (id TEXT PRIMARY KEY, book_id TEXT NOT NULL REFERENCES books(id), name TEXT NOT NULL, notes TEXT, layout_settings TEXT, cover_image_url TEXT, created_at TEXT NOT NULL DEFAULT (datetime('now')));
)sql";

namespace {
// These run in order on new files too, since the script above does not contain the added columns.
// SQLite has no IF NOT EXISTS for ADD COLUMN, so a repeat fails and apply_schema skips it. Keep
// one statement per entry: a script stops at its first failure, so a second statement behind a
// duplicate column would never run. A NOT NULL column needs a default that is not NULL, as
// save_count has, because existing rows must get a value.
const char* const kMigrations[] = {
    "ALTER TABLE scenes ADD COLUMN ai_summary TEXT",
    "ALTER TABLE writing_sessions ADD COLUMN save_count INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE scene_revisions ADD COLUMN label TEXT",
    "ALTER TABLE scene_revisions ADD COLUMN perspective_id TEXT",
    "ALTER TABLE scene_revisions ADD COLUMN content_hash TEXT",
    // The project list sums every scene's word count; this index holds both
    // columns it reads, so the sum never reads a scene's text.
    "CREATE INDEX IF NOT EXISTS idx_scenes_chapter_word_count ON scenes (chapter_id, word_count)",
};

// SQLite's own words for a column added before (the failure's text ends with
// them): the one failure a migration may meet on every start after the first.
bool column_exists_already(const CommandFailure& f) {
  // Matches for example "error returned from database: (code: 1) duplicate column name:
  // ai_summary". The leading parenthesis is the one that closes the code, so this depends on the
  // format database_error produces; changing that format would make the second start of any file
  // fail.
  return f.text.find(") duplicate column name: ") != std::string::npos;
}
}  // namespace

void apply_schema(Pool& pool) {
  // Declared outside the transaction, so the connection goes back to the pool only after the
  // commit or rollback has finished.
  Connection c = acquire(pool);
  // One transaction: a file that cannot be brought up to date (read-only, damaged,
  // a table of another shape) is left exactly as it was, not half-migrated.
  with_transaction(c, [&] {
    // The tables must exist before the migrations alter them, which matters on an empty file. The
    // nested exec_script calls take no writer turn of their own, because with_transaction already
    // holds it for this connection.
    exec_script(c, kSchemaScript);
    for (const char* migration : kMigrations) {
      try {
        // Each migration is its own call, so a duplicate column skips just that entry. Such an
        // error undoes only the failed statement and leaves the surrounding transaction open, so
        // the loop can go on.
        exec_script(c, migration);
      } catch (const CommandFailure& f) {
        // The new failure adds the statement that broke, then leaves the lambda, and
        // with_transaction rolls back the tables and columns added so far along with it.
        if (!column_exists_already(f)) fail(f.text + " (while running: " + migration + ")");
      }
    }
  });
}

std::unique_ptr<Pool> init_database(const std::filesystem::path& path) {
  auto pool = open_pool(path);
  // The pool is returned only once the schema is in place. If this throws, the unique_ptr destroys
  // the pool during unwinding and its connections close their handles, so the file is not left
  // open.
  apply_schema(*pool);
  return pool;
}

}  // namespace vc
