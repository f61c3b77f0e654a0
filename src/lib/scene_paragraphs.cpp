/*
 * Splits scene text in two passes: a scan collects the spans to cut, then a walk over them keeps
 * the pieces between. The scan reads markup through `read_tag` and counts open elements, and cuts
 * arise only while that count is zero. Pieces are views into the caller's text, which must outlive
 * them; only joining copies.
 */
#include "lib/scene_paragraphs.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "lib/count_words.h"

namespace vc {
namespace {

constexpr std::string_view kBlankLine = "\n\n";

constexpr std::array<std::string_view, 31> kBlockTags = {
    "address",  "article",    "aside",  "blockquote", "details", "dialog", "div", "dl",
    "fieldset", "figcaption", "figure", "footer",     "form",    "h1",     "h2",  "h3",
    "h4",       "h5",         "h6",     "header",     "hgroup",  "hr",     "li",  "main",
    "nav",      "ol",         "p",      "pre",        "section", "table",  "ul"};
// These have no closing tag, so counting them as opened would leave the depth raised and could
// suppress later cuts. `hr` is a block as well, so a cut can fall beside it.
constexpr std::array<std::string_view, 14> kVoidTags = {"area",  "base", "br",   "col",   "embed",  "hr",    "img",
                                                        "input", "link", "meta", "param", "source", "track", "wbr"};

template <size_t N>
bool listed(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool is_block(std::string_view name) { return listed(kBlockTags, name); }

struct Tag {
  size_t end = 0;    // one past the closing '>'
  std::string name;  // lower case; empty for a comment or declaration
  bool closing = false;
  bool self_closing = false;
};

// Reads the markup that starts with '<' at `at`; answers nothing when it is text.
bool read_tag(std::string_view s, size_t at, Tag& tag) {
  if (s.compare(at, 4, "<!--") == 0) {
    size_t close = s.find("-->", at + 4);
    tag = Tag{close == std::string_view::npos ? s.size() : close + 3, "", false, false};
    return true;
  }
  size_t i = at + 1;
  if (i < s.size() && (s[i] == '!' || s[i] == '?')) {
    size_t close = s.find('>', i);
    tag = Tag{close == std::string_view::npos ? s.size() : close + 1, "", false, false};
    return true;
  }
  bool closing = i < s.size() && s[i] == '/';
  if (closing) ++i;
  // A letter must follow the '<' or its slash, so "a < b" and "<3" stay text.
  if (i >= s.size() || !std::isalpha(static_cast<unsigned char>(s[i]))) return false;
  std::string name;
  while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '-'))
    name += static_cast<char>(std::tolower(static_cast<unsigned char>(s[i++])));
  // Quoted values are skipped, so the '>' in title="x>y" does not end the tag.
  char quote = 0;
  for (; i < s.size(); ++i) {
    char ch = s[i];
    if (quote) {
      if (ch == quote) quote = 0;
    } else if (ch == '"' || ch == '\'') {
      quote = ch;
    } else if (ch == '>') {
      tag = Tag{i + 1, name, closing, i > at && s[i - 1] == '/'};
      return true;
    }
  }
  // An unfinished tag takes the rest of the text, so no cut can fall inside it.
  tag = Tag{s.size(), name, closing, false};
  return true;
}

}  // namespace

std::vector<SceneParagraph> scene_paragraphs(std::string_view s) {
  // Cuts as [begin, end) spans removed from the text; a zero-width span sits
  // between two block elements.
  struct Cut {
    size_t begin, end;
    bool blank_line;
  };
  std::vector<Cut> cuts;
  int depth = 0;
  // npos while there is no block for the next one to be a neighbour of.
  size_t last_block_end = std::string_view::npos;  // end of the latest top-level block
  size_t i = 0;
  while (i < s.size()) {
    // "a\n\n\nb" is cut at [1, 3): the third newline stays at the front of the next piece, "\nb".
    if (depth == 0 && s.compare(i, kBlankLine.size(), kBlankLine) == 0) {
      cuts.push_back({i, i + kBlankLine.size(), true});
      i += kBlankLine.size();
      last_block_end = std::string_view::npos;  // this boundary is cut already
      continue;
    }
    Tag tag;
    if (s[i] != '<' || !read_tag(s, i, tag)) {
      auto* p = reinterpret_cast<const unsigned char*>(s.data());
      size_t space = white_space_at(p + i, p + s.size());
      // Text between two blocks makes them no longer neighbours.
      if (space == 0 && depth == 0) last_block_end = std::string_view::npos;
      i += space == 0 ? 1 : space;
      continue;
    }
    // Leaves `last_block_end` alone, so two blocks with only a comment between them are still
    // neighbours, and the comment goes to the later piece.
    if (tag.name.empty()) {
      i = tag.end;
      continue;
    }
    bool is_void = listed(kVoidTags, tag.name) || tag.self_closing;
    if (tag.closing) {
      // Names are not matched, only counted; a stray closing tag must not push the depth below
      // zero, where the top-level tests would fail.
      if (depth > 0) --depth;
      if (depth == 0) last_block_end = is_block(tag.name) ? tag.end : std::string_view::npos;
    } else {
      if (depth == 0) {
        // Cutting at the earlier block's end leaves the white space between them to the later
        // piece, so joining restores it.
        if (is_block(tag.name) && last_block_end != std::string_view::npos)
          cuts.push_back({last_block_end, last_block_end, false});
        if (is_void) last_block_end = is_block(tag.name) ? tag.end : std::string_view::npos;
      }
      if (!is_void) ++depth;
    }
    i = tag.end;
  }

  std::vector<SceneParagraph> out;
  // Carries a blank line across dropped pieces: in "a\n\n \n\nb" the middle piece goes, yet "b" is
  // still marked as following one.
  bool blank_since_kept = false;
  size_t start = 0;
  auto take = [&](size_t end, bool blank_line_after) {
    std::string_view piece = s.substr(start, end - start);
    if (has_non_white_space(piece)) {
      // The first kept piece is never marked, even when the text opens with blank lines.
      out.push_back({piece, blank_since_kept && !out.empty()});
      blank_since_kept = false;
    }
    blank_since_kept = blank_since_kept || blank_line_after;
  };
  for (const Cut& cut : cuts) {
    take(cut.begin, cut.blank_line);
    start = cut.end;
  }
  take(s.size(), false);
  return out;
}

// `to` must not exceed parts.size(). The first piece's own mark is ignored, and an empty range
// gives an empty string.
std::string join_scene_paragraphs(const std::vector<SceneParagraph>& parts, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to; ++i) {
    if (i > from && parts[i].after_blank_line) out += kBlankLine;
    out += parts[i].text;
  }
  return out;
}

}  // namespace vc
