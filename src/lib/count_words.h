// The word count of a rich text stored as HTML: tags become word boundaries,
// words are runs between Unicode White_Space characters.
#pragma once
#include <cstdint>
#include <string_view>

namespace vc {

int64_t count_words(std::string_view html);

}  // namespace vc
