/*
 * Passes the arguments to `vc::run` and exits with its result.
 */
#include "lib/run.h"

int main(int argc, char** argv) { return vc::run(argc, argv); }
