// The whole start-up of the program.
#pragma once

namespace vc {

int run(int argc, char** argv);

}  // namespace vc
