/*
 * Pairs the built configuration with the page table, returned or assigned to a caller's slot.
 */
#include "config/app_context.h"

namespace vc {

AppContext build_app_context(PageTable pages) { return AppContext{build_app_config(), pages}; }

AppContext& make_app_context(PageTable pages, AppContext& slot) {
  slot = build_app_context(pages);
  return slot;
}

}  // namespace vc
