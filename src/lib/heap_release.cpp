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

namespace {

constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kPage = 4096;
// Blocks this large are mapped on their own (map_large_blocks_separately).
constexpr size_t kMappedAlone = size_t{4} << 20;
// What the allocator adds to a mapped block: its header and the rounding of the size.
constexpr size_t kBlockOverhead = 64;

}  // namespace

size_t huge_page_capacity(size_t at_least) {
  if (at_least < kMappedAlone) return at_least;
  return (at_least + kBlockOverhead + kHugePage - 1) / kHugePage * kHugePage - kBlockOverhead;
}

void prefer_huge_pages(void* data, size_t size) {
#if defined(__linux__)
  // Smaller blocks share the heap's mapping with others.
  if (size < kMappedAlone) return;
  const auto at = reinterpret_cast<uintptr_t>(data);
  const uintptr_t begin = at & ~(kPage - 1), end = (at + size + kPage - 1) & ~(kPage - 1);
  if (madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE) != 0) return;
  // A block at the start of a huge page is the start of its mapping. The allocator
  // wrote its header there before this advice, which mapped that one page small,
  // and the rest of the first huge page would then fault in page by page:
  // collapsed now, it is one huge page (a kernel without collapse refuses, which
  // only costs those faults).
  constexpr int kCollapse = 25;  // MADV_COLLAPSE, Linux 6.1
  if ((at & (kHugePage - 1)) < kPage) madvise(reinterpret_cast<void*>(at & ~(kHugePage - 1)), kHugePage, kCollapse);
#endif
}

}  // namespace vc
