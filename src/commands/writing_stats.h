// Commands of the writing_stats group.
#pragma once
#include <string>

#include "lib/app.h"
#include "lib/args.h"

namespace vc {

// Adds one save to today's writing record, on the caller's connection so that it
// can share the caller's transaction.
void add_session_words(Connection& c, int64_t words_added, int64_t words_removed);

}  // namespace vc
