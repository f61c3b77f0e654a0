#include "lib/heap_release.h"

#if defined(__linux__)
#include <malloc.h>
#endif

namespace vc {

void map_large_blocks_separately() {
#if defined(__linux__)
  mallopt(M_MMAP_THRESHOLD, 256 << 10);
#endif
}

}  // namespace vc
