#include "commands/writing_stats.h"

#include "db/query.h"
#include "lib/clock.h"

namespace vc {

void add_session_words(Connection& c, int64_t words_added, int64_t words_removed) {
  // The addition happens in the statement itself, so two saves of one day on two
  // connections both count.
  exec(c,
       "INSERT INTO writing_sessions (id, date, words_added, words_removed, save_count) VALUES (?, ?, ?, ?, 1) "
       "ON CONFLICT(date) DO UPDATE SET words_added = writing_sessions.words_added + excluded.words_added, "
       "words_removed = writing_sessions.words_removed + excluded.words_removed, "
       "save_count = writing_sessions.save_count + 1",
       new_record_id(), local_date(), words_added, words_removed);
}

}  // namespace vc
