#include "commands/writing_stats.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "db/query.h"
#include "lib/clock.h"
#include "lib/count_words.h"
#include "lib/safe_integer.h"

namespace vc {

void add_session_words(Connection& c, int64_t words_added, int64_t words_removed) {
  // The addition happens in the statement itself, so two saves of one day on two
  // connections both count. The day's sums clamp at the safe limit, so they stay
  // INTEGERs: a new term is within it, and a sum that a stored value from an older
  // file makes overflow comes out of SQLite as a REAL, which the clamp brings back.
  static const std::string limit = std::to_string(kSafeIntegerLimit);
  static const std::string sql =
      "INSERT INTO writing_sessions (id, date, words_added, words_removed, save_count) VALUES (?, ?, ?, ?, 1) "
      "ON CONFLICT(date) DO UPDATE SET "
      "words_added = MAX(-" +
      limit + ", MIN(" + limit +
      ", writing_sessions.words_added + excluded.words_added)), "
      "words_removed = MAX(-" +
      limit + ", MIN(" + limit +
      ", writing_sessions.words_removed + excluded.words_removed)), "
      "save_count = writing_sessions.save_count + 1";
  exec(c, sql, new_record_id(), local_date(), clamp_to_safe(words_added), clamp_to_safe(words_removed));
}

void add_word_change(Connection& c, int64_t before, int64_t after) {
  int64_t d = subtract_clamped(after, before);
  add_session_words(c, std::max<int64_t>(d, 0), std::max<int64_t>(-d, 0));
}

int64_t set_counted_content(PartialUpdate& u, const std::string& content) {
  int64_t words = count_words(content);
  u.set("content", content);
  u.set("word_count", words);
  return words;
}

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's algorithm).
int64_t days_from_civil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// A "%Y-%m-%d" text as a day number; nothing when it is no calendar date.
std::optional<int64_t> day_number(std::string_view text) {
  size_t i = 0;
  auto number = [&](size_t min_digits, size_t max_digits, int64_t& out) {
    size_t start = i;
    out = 0;
    while (i < text.size() && i - start < max_digits && text[i] >= '0' && text[i] <= '9')
      out = out * 10 + (text[i++] - '0');
    return i - start >= min_digits;
  };
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t year = 0, month = 0, day = 0;
  if (!number(1, 9, year) || i >= text.size() || text[i++] != '-') return std::nullopt;
  if (!number(1, 2, month) || i >= text.size() || text[i++] != '-') return std::nullopt;
  if (!number(1, 2, day) || i != text.size()) return std::nullopt;
  if (negative) year = -year;
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (month < 1 || month > 12) return std::nullopt;
  int64_t last = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
  if (day < 1 || day > last) return std::nullopt;
  return days_from_civil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
}

struct Streaks {
  int64_t current = 0, longest = 0;
};

// A streak stays current through a day without writing until that day is over:
// the latest active day may be today, yesterday, or (clock changes) after today.
Streaks compute_streaks(const std::vector<WritingSessionRow>& rows, int64_t today) {
  std::vector<int64_t> days;
  for (const auto& r : rows)
    if (add_clamped(r.words_added, r.words_removed) > 0)
      if (auto d = day_number(r.date)) days.push_back(*d);
  std::sort(days.begin(), days.end());
  days.erase(std::unique(days.begin(), days.end()), days.end());
  Streaks s;
  if (days.empty()) return s;
  int64_t run = 0;
  for (size_t i = 0; i < days.size(); ++i) {
    run = i > 0 && days[i] == days[i - 1] + 1 ? run + 1 : 1;
    s.longest = std::max(s.longest, run);
  }
  if (today - days.back() < 2) s.current = run;
  return s;
}

}  // namespace

std::string get_writing_stats(App& app, Args& args) {
  Connection c = acquire(app, args);
  auto rows = query_all<WritingSessionRow>(
      c,
      "SELECT date, words_added, words_removed, save_count FROM writing_sessions WHERE date >= date('now', '-731 "
      "days') ORDER BY date ASC");
  // One reading of the local clock serves the date, the month and the streaks.
  const std::string today = local_date();
  const std::string month = today.substr(0, 7);
  const std::string month_start = month + "-01";

  std::vector<WritingDay> daily;
  daily.reserve(rows.size());
  int64_t total_written = 0, total_net = 0, days_active = 0, total_saves = 0;
  int64_t today_added = 0, today_removed = 0, month_added = 0, month_removed = 0;
  bool today_seen = false;
  for (const auto& r : rows) {
    // Clamped sums: a file may hold any integers, and no sum may overflow.
    const int64_t net = subtract_clamped(r.words_added, r.words_removed);
    const int64_t written = add_clamped(r.words_added, r.words_removed);
    daily.push_back({r.date, net, written, r.save_count});
    total_written = add_clamped(total_written, written);
    total_net = add_clamped(total_net, net);
    total_saves = add_clamped(total_saves, r.save_count);
    if (written > 0) ++days_active;
    if (!today_seen && r.date == today) {
      today_seen = true;
      today_added = r.words_added;
      today_removed = r.words_removed;
    }
    if (r.date >= month_start) {
      month_added = add_clamped(month_added, r.words_added);
      month_removed = add_clamped(month_removed, r.words_removed);
    }
  }
  // std::round takes halves away from zero, as the dashboard shows them.
  const int64_t average =
      days_active > 0
          ? static_cast<int64_t>(std::round(static_cast<double>(total_net) / static_cast<double>(days_active)))
          : 0;
  const Streaks streaks = compute_streaks(rows, day_number(today).value_or(0));

  auto daily_goal =
      query_scalar<std::optional<int64_t>>(c, "SELECT word_count FROM writing_goals WHERE type = 'daily' LIMIT 1");
  auto monthly_goal = query_scalar<std::optional<int64_t>>(
      c, "SELECT word_count FROM writing_goals WHERE type = 'monthly' AND goal_month = ? LIMIT 1", month);

  std::string out;
  ObjectWriter w(out);
  w.field("server_date", today).field("daily", daily);
  out += ",\"streaks\":";
  ObjectWriter(out).field("current", streaks.current).field("longest", streaks.longest).end();
  out += ",\"totals\":";
  ObjectWriter(out)
      .field("total_words_written", total_written)
      .field("total_net_words", total_net)
      .field("total_days_active", days_active)
      .field("avg_words_per_active_day", average)
      .field("total_save_count", total_saves)
      .end();
  out += ",\"goals\":{\"daily\":";
  ObjectWriter(out)
      .field("word_count", daily_goal.value_or(std::nullopt))
      .field("today_added", today_added)
      .field("today_removed", today_removed)
      .end();
  out += ",\"monthly\":";
  ObjectWriter(out)
      .field("word_count", monthly_goal.value_or(std::nullopt))
      .field("month", month)
      .field("month_added", month_added)
      .field("month_removed", month_removed)
      .end();
  out += '}';
  w.end();
  return out;
}

// A goal is replaced, never edited: the delete and the insert commit together, so a
// failing insert keeps the previous goal.
std::string upsert_daily_goal(App& app, Args& args) {
  const int64_t word_count = args.integer("wordCount");
  if (args.failed()) return {};
  const std::string id = new_record_id(), now = now_timestamp();
  Connection c = acquire(app, args);
  with_transaction(c, [&] {
    exec(c, "DELETE FROM writing_goals WHERE type = 'daily'");
    exec(c, "INSERT INTO writing_goals (id, type, word_count, created_at, updated_at) VALUES (?, 'daily', ?, ?, ?)", id,
         word_count, now, now);
  });
  return "null";
}

std::string delete_daily_goal(App& app, Args& args) {
  Connection c = acquire(app, args);
  exec(c, "DELETE FROM writing_goals WHERE type = 'daily'");
  return "null";
}

std::string upsert_monthly_goal(App& app, Args& args) {
  const int64_t word_count = args.integer("wordCount");
  const std::string goal_month = args.text("goalMonth");
  if (args.failed()) return {};
  const std::string id = new_record_id(), now = now_timestamp();
  Connection c = acquire(app, args);
  with_transaction(c, [&] {
    exec(c, "DELETE FROM writing_goals WHERE type = 'monthly' AND goal_month = ?", goal_month);
    exec(c,
         "INSERT INTO writing_goals (id, type, word_count, goal_month, created_at, updated_at) VALUES (?, 'monthly', "
         "?, ?, ?, ?)",
         id, word_count, goal_month, now, now);
  });
  return "null";
}

std::string delete_monthly_goal(App& app, Args& args) {
  const std::string goal_month = args.text("goalMonth");
  if (args.failed()) return {};
  Connection c = acquire(app, args);
  exec(c, "DELETE FROM writing_goals WHERE type = 'monthly' AND goal_month = ?", goal_month);
  return "null";
}

std::string record_writing_session(App& app, Args& args) {
  const int64_t added = args.integer("wordsAdded");
  args.within_safe_range("wordsAdded", added);
  const int64_t removed = args.integer("wordsRemoved");
  args.within_safe_range("wordsRemoved", removed);
  if (args.failed()) return {};
  Connection c = acquire(app, args);
  add_session_words(c, added, removed);
  return "null";
}

}  // namespace vc
