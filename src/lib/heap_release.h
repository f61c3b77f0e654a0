// Large answers (a whole project's canvas data, its scene list) pass through the
// heap in bursts of hundreds of megabytes; left to itself, the allocator keeps the
// freed memory for good and the process stays that large.
#pragma once
#include <cstddef>

namespace vc {

// Blocks of 4 MiB and more are mapped on their own and unmapped when freed,
// whatever sizes came before (the allocator otherwise raises that limit to the
// largest block freed, and keeps every block below it). Once, at start-up.
void map_large_blocks_separately();

// A capacity of at least `at_least` bytes for a large buffer, rounded so that the
// allocator's own mapping of it is a whole number of huge pages: the kernel then
// places it on a huge-page boundary, and every page of it can be huge.
size_t huge_page_capacity(size_t at_least);

// Asks for a large buffer that is about to be written whole to be backed by huge
// pages: a freshly mapped answer then faults in a few pages instead of thousands.
void prefer_huge_pages(void* data, size_t size);

}  // namespace vc
