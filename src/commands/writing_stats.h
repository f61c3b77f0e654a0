// Commands of the writing_stats group: the daily writing record, its statistics
// and the daily and monthly word goals.
#pragma once
#include <cstdint>
#include <string>

#include "db/query.h"
#include "lib/app.h"
#include "lib/args.h"
#include "lib/records.h"

namespace vc {

// A day of the writing record as stored.
struct WritingSessionRow {
  std::string date;
  int64_t words_added = 0, words_removed = 0, save_count = 0;
  static constexpr auto fields() {
    using R = WritingSessionRow;
    return std::tuple{field("date", &R::date), field("words_added", &R::words_added),
                      field("words_removed", &R::words_removed), field("save_count", &R::save_count)};
  }
};

// A day as the statistics answer it: `words_added` is the net change of the day,
// `words_written` every word added or removed.
struct WritingDay {
  std::string date;
  int64_t words_added = 0, words_written = 0, save_count = 0;
  static constexpr auto fields() {
    using R = WritingDay;
    return std::tuple{field("date", &R::date), field("words_added", &R::words_added),
                      field("words_written", &R::words_written), field("save_count", &R::save_count)};
  }
};

// Adds one save to today's writing record, on the caller's connection so that it
// can share the caller's transaction.
void add_session_words(Connection& c, int64_t words_added, int64_t words_removed);

// Adds one save of a text that went from `before` to `after` words: the increase
// as words added, the decrease as words removed (a save that changes nothing still
// counts as a save).
void add_word_change(Connection& c, int64_t before, int64_t after);

// Sets a text's `content` column together with its `word_count`, so that the two
// never disagree; answers the new count for the caller's add_word_change.
int64_t set_counted_content(PartialUpdate& u, const std::string& content);

std::string get_writing_stats(App& app, Args& args);
std::string upsert_daily_goal(App& app, Args& args);
std::string delete_daily_goal(App& app, Args& args);
std::string upsert_monthly_goal(App& app, Args& args);
std::string delete_monthly_goal(App& app, Args& args);
std::string record_writing_session(App& app, Args& args);

}  // namespace vc
