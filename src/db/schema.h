// The schema script and the column migrations run on every start.
#pragma once
#include <filesystem>
#include <memory>

#include "db/pool.h"

namespace vc {

extern const char* const kSchemaScript;

// Runs the script, then the migrations, in one transaction. A migration adding a
// column that exists already is passed over; any other failure undoes it all and
// is thrown.
void apply_schema(Pool& pool);

// Opens the pool on the file (created when missing) and brings its schema up to date.
std::unique_ptr<Pool> init_database(const std::filesystem::path& path);

}  // namespace vc
