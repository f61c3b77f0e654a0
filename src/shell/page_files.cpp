/*
 * Finds files by exact, case-sensitive path and unpacks each into a buffer of its recorded size.
 */
#include "shell/page_files.h"

#include <brotli/decode.h>

namespace vc {

const PageFile* find_page_file(const PageTable& table, std::string_view path) {
  for (size_t i = 0; i < table.count; ++i)
    if (table.files[i].path == path) return &table.files[i];
  return nullptr;
}

std::optional<std::string> read_page_file(const PageTable& table, std::string_view path, std::string_view* mime) {
  const PageFile* f = find_page_file(table, path);
  if (!f) return std::nullopt;
  std::string out(f->original_size, '\0');
  size_t out_size = out.size();
  auto* dest = reinterpret_cast<uint8_t*>(out.data());
  // out_size goes in as the buffer's capacity and comes out as the bytes written, so a stream
  // shorter than recorded fails too; `mime` is then left unset.
  if (BrotliDecoderDecompress(f->size, f->data, &out_size, dest) != BROTLI_DECODER_RESULT_SUCCESS ||
      out_size != f->original_size)
    return std::nullopt;
  if (mime) *mime = f->mime;
  return out;
}

}  // namespace vc
