#include "lib/heap_release.h"

#if defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#endif

namespace vc {

void map_large_blocks_separately() {
#if defined(__linux__)
  mallopt(M_MMAP_THRESHOLD, 4 << 20);
  // Freed memory at the top of the heap is kept up to this much, so that the
  // records and answers of ordinary commands do not fault their pages in afresh
  // every time.
  mallopt(M_TRIM_THRESHOLD, 32 << 20);
#endif
}

void prefer_huge_pages(void* data, size_t size) {
#if defined(__linux__)
  constexpr uintptr_t kHuge = uintptr_t{2} << 20;
  auto begin = (reinterpret_cast<uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
  auto end = (reinterpret_cast<uintptr_t>(data) + size) & ~(kHuge - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

}  // namespace vc
