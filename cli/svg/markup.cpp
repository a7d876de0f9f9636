/*
 * Scans the raw text of a well-formed document for tag boundaries. ScanStartTag finds where a
 * start tag ends, and FindEndTag uses it to walk forward from an element's content, counting
 * nested start tags and skipping comments, CDATA sections, processing instructions and
 * declarations whole, until it reaches the end tag at depth zero. LineCounter turns byte offsets
 * into line and column, keeping its place between calls so that ascending offsets cost one pass
 * over the text.
 */
#include "svg/markup.h"

namespace tl::svg {

std::optional<StartTag> ScanStartTag(std::string_view doc, std::size_t open) {
  if (open >= doc.size() || doc[open] != '<') return std::nullopt;
  for (std::size_t i = open + 1; i < doc.size(); ++i) {
    char c = doc[i];
    if (c == '"' || c == '\'') {
      i = doc.find(c, i + 1);  // '>' inside a quoted value is not the end
      if (i == std::string_view::npos) return std::nullopt;
    } else if (c == '>') {
      // Self-closing is judged by the byte before '>': for "<g/>" opening at 0, '>' is at 3, so
      // end is 4 and doc[2] is '/'.
      return StartTag{i + 1, doc[i - 1] == '/'};
    }
  }
  return std::nullopt;
}

std::optional<std::size_t> FindEndTag(std::string_view doc, std::size_t content) {
  std::size_t depth = 0;
  std::size_t i = content;
  auto skip_past = [&](std::string_view terminator, std::size_t from) -> bool {
    std::size_t at = doc.find(terminator, from);
    if (at == std::string_view::npos) return false;
    i = at + terminator.size();
    return true;
  };
  while ((i = doc.find('<', i)) != std::string_view::npos) {
    std::string_view rest = doc.substr(i);
    if (rest.starts_with("<!--")) {
      if (!skip_past("-->", i + 4)) return std::nullopt;
    } else if (rest.starts_with("<![CDATA[")) {
      if (!skip_past("]]>", i + 9)) return std::nullopt;
    } else if (rest.starts_with("<?")) {
      if (!skip_past("?>", i + 2)) return std::nullopt;
    } else if (rest.starts_with("</")) {
      // Depth counts start tags still open inside the content. For "<a></a></g>", <a> raises it to
      // 1 and </a> lowers it to 0, so the offset of </g> is returned.
      if (depth == 0) return i;
      --depth;
      if (!skip_past(">", i + 2)) return std::nullopt;
    } else if (rest.starts_with("<!")) {
      if (!skip_past(">", i + 2)) return std::nullopt;
    } else {
      auto tag = ScanStartTag(doc, i);
      if (!tag) return std::nullopt;
      if (!tag->self_closing) ++depth;
      i = tag->end;
    }
  }
  return std::nullopt;
}

void LineCounter::Locate(std::size_t offset, std::uint32_t& line, std::uint32_t& column) {
  // An offset before the last one asked for restarts the count from the top.
  if (offset < offset_) {
    offset_ = 0;
    line_ = 1;
    line_start_ = 0;
  }
  if (offset > doc_.size()) offset = doc_.size();
  for (; offset_ < offset; ++offset_) {
    if (doc_[offset_] == '\n') {
      ++line_;
      line_start_ = offset_ + 1;
    }
  }
  line = static_cast<std::uint32_t>(line_);
  column = static_cast<std::uint32_t>(offset - line_start_ + 1);
}

}  // namespace tl::svg
