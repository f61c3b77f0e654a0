// Where a scene's text may be cut in two. The page offers split points by the same
// rule, so an index it sends names the boundary the author picked.
//
// A boundary is a "\n\n" outside every element, or the point between two
// neighbouring top-level block elements (only white space between them). Pieces
// of white space only are dropped; an element is never cut.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vc {

struct SceneParagraph {
  std::string_view text;
  // True when a "\n\n" lay between this piece and the one before it.
  bool after_blank_line = false;
};

std::vector<SceneParagraph> scene_paragraphs(std::string_view content);

// Pieces [from, to) as one text: joined by "\n\n" where one separated them in the
// source, directly where two elements met.
std::string join_scene_paragraphs(const std::vector<SceneParagraph>& parts, size_t from, size_t to);

}  // namespace vc
