// The application context: the configuration and the page files, built once
// before the event loop starts and read-only from then on.
#pragma once
#include "config/app_config.h"
#include "shell/page_files.h"

namespace vc {

struct AppContext {
  AppConfig config;
  PageTable pages;
};

// Assembles the context from the constants and the page files handed in.
AppContext build_app_context(PageTable pages);

// Fills `slot` with the built context and hands it back; start-up calls it once,
// on a thread of its own.
AppContext& make_app_context(PageTable pages, AppContext& slot);

}  // namespace vc
