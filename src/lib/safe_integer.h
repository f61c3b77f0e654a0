// Numbers that are stored and later added to (sequences, word counts) stay where
// both the page and the database hold them exactly. The page reads every number
// as a double, exact up to 2^53 - 1; SQLite turns an integer sum that leaves 64
// bits into a REAL, which the records then refuse to read, so one such sum would
// make a project or the statistics unreadable. The argument reader refuses larger
// values of these keys, sums clamp at the limit, and a next place in an order is
// refused rather than wrapped.
#pragma once
#include <cstdint>
#include <limits>
#include <string>

#include "lib/failure.h"

namespace vc {

inline constexpr int64_t kSafeIntegerLimit = 9007199254740991;  // 2^53 - 1, JavaScript's largest exact integer

inline int64_t clamp_to_safe(int64_t v) {
  return v > kSafeIntegerLimit ? kSafeIntegerLimit : v < -kSafeIntegerLimit ? -kSafeIntegerLimit : v;
}

inline int64_t add_clamped(int64_t a, int64_t b) {
  int64_t sum;
  if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? kSafeIntegerLimit : -kSafeIntegerLimit;
  return clamp_to_safe(sum);
}

inline int64_t subtract_clamped(int64_t a, int64_t b) {
  int64_t difference;
  if (__builtin_sub_overflow(a, b, &difference)) return b < 0 ? kSafeIntegerLimit : -kSafeIntegerLimit;
  return clamp_to_safe(difference);
}

// The place after the highest one of an order. Only a file written before these
// limits held can have no place left; it is refused, never wrapped to the front.
inline int64_t next_sequence(int64_t highest) {
  if (highest == std::numeric_limits<int64_t>::max())
    fail("No sequence number is left after " + std::to_string(highest) + ": renumber the items first");
  return highest + 1;
}

}  // namespace vc
