// Record identifiers and the time texts every command stores.
#pragma once
#include <string>

namespace vc {

// A random version-4 UUID, 36 lower-case characters, from the cryptographic source.
std::string new_record_id();

// Now in UTC as RFC 3339: seconds, a 3/6/9-digit fraction only when not zero, "+00:00".
std::string now_timestamp();

// Today's local date "%Y-%m-%d" and month "%Y-%m", in the time zone in force at the call.
std::string local_date();
std::string local_month();

}  // namespace vc
