// Finding the parts of an element's markup in the text of a well-formed
// document, so that the writer can change those bytes and copy every other
// byte as it was.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tl::svg {

/// For the start tag that opens at `open` (its '<'): the offset just past
/// its '>', and whether it ends with "/>". Nothing if the tag does not end.
struct StartTag {
  std::size_t end;
  bool self_closing;
};
std::optional<StartTag> ScanStartTag(std::string_view doc, std::size_t open);

/// For an element whose start tag (not self-closing) ends at `content`: the
/// offset of the '<' of its matching end tag. Comments, CDATA sections and
/// processing instructions in the content are skipped whole.
std::optional<std::size_t> FindEndTag(std::string_view doc, std::size_t content);

/// 1-based line and byte column of offsets, asked for in increasing order
/// (an earlier offset restarts the count).
class LineCounter {
 public:
  explicit LineCounter(std::string_view doc) : doc_(doc) {}
  void Locate(std::size_t offset, std::uint32_t& line, std::uint32_t& column);

 private:
  std::string_view doc_;
  std::size_t offset_ = 0;
  std::size_t line_ = 1;
  std::size_t line_start_ = 0;
};

}  // namespace tl::svg
