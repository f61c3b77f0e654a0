// The page's files as the program stores them: a constant table, generated at
// build time from the page build's output, each file Brotli-compressed.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vc {

struct PageFile {
  std::string_view path;  // relative to the page root, "/"-separated: "index.html", "assets/app.js"
  std::string_view mime;
  const unsigned char* data;  // Brotli stream
  size_t size;
  size_t original_size;
};

struct PageTable {
  const PageFile* files = nullptr;
  size_t count = 0;
};

// The table linked into this program (generated source).
PageTable embedded_page_files();

// The stored file of that path, or nullptr.
const PageFile* find_page_file(const PageTable& table, std::string_view path);

// The decompressed content of one stored file; nullopt when there is none of
// that path (or its stored bytes are damaged).
std::optional<std::string> read_page_file(const PageTable& table, std::string_view path, std::string_view* mime);

}  // namespace vc
