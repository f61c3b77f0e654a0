// Commands of the characters group.
#pragma once
#include <string>

#include "lib/app.h"
#include "lib/args.h"

namespace vc {

}  // namespace vc
