// The word count of a rich text stored as HTML: tags become word boundaries,
// words are runs between Unicode White_Space characters.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vc {

int64_t count_words(std::string_view html);

// Length in bytes of the UTF-8 White_Space character starting at p, or 0.
size_t white_space_at(const unsigned char* p, const unsigned char* end);

// True when the text holds at least one character that is not White_Space.
bool has_non_white_space(std::string_view text);

// The text without White_Space at either end.
std::string_view trim_white_space(std::string_view text);

}  // namespace vc
