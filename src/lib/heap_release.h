// Large answers (a whole project's canvas data, its scene list) pass through the
// heap in bursts of hundreds of megabytes; left to itself, the allocator keeps the
// freed memory for good and the process stays that large.
#pragma once

namespace vc {

// Blocks of 256 KiB and more are mapped on their own and unmapped when freed,
// whatever sizes came before (the allocator otherwise raises that limit to the
// largest block freed, and keeps every block below it). Once, at start-up.
void map_large_blocks_separately();

}  // namespace vc
