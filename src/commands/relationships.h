// Commands of the relationships group.
#pragma once
#include <string>

#include "lib/app.h"
#include "lib/args.h"

namespace vc {

}  // namespace vc
