// Commands of the full_canvas group.
#pragma once
#include <string>

#include "lib/app.h"
#include "lib/args.h"

namespace vc {

std::string fetch_canvas_data(App& app, const Args& args);

}  // namespace vc
