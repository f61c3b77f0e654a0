// Commands of the notes group.
#pragma once
#include <string>

#include "lib/app.h"
#include "lib/args.h"

namespace vc {

}  // namespace vc
