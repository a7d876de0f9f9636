// Attribute text as it stands in the file, to and from its value.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tl::svg {

/// The general entities a document declares in its DTD's internal subset
/// (<!ENTITY name "text">), and a budget for expanding them, so that a
/// document whose entities nest into an enormous text (an entity bomb) is
/// refused instead of filling memory.
class Entities {
 public:
  /// Deepest nesting of one entity's text within another's.
  static constexpr int kMaxDepth = 16;
  /// Most bytes entities may expand to in a whole document.
  static constexpr std::size_t kMaxExpansion = std::size_t{4} << 20;

  /// Reads the declarations of a DOCTYPE's text (what follows "<!DOCTYPE").
  /// Parameter entities and external entities are not general text and are
  /// skipped; the first declaration of a name holds.
  void Declare(std::string_view doctype);

  bool empty() const { return entities_.empty(); }
  /// The replacement text of `name`, or null.
  const std::string* Find(std::string_view name) const;

  /// Counts `bytes` of expansion; false once the budget is spent.
  bool Spend(std::size_t bytes);
  /// True once an expansion went past kMaxDepth or kMaxExpansion.
  bool exceeded() const { return exceeded_; }
  void MarkExceeded() { exceeded_ = true; }

 private:
  std::vector<std::pair<std::string, std::string>> entities_;
  std::size_t spent_ = 0;
  bool exceeded_ = false;
};

/// Resolves the character references, the five predefined entities and the
/// entities of `entities` (when given) in raw attribute text. Returns false
/// on any other reference, a malformed one, or an expansion past the budget
/// (then `entities->exceeded()`).
bool DecodeAttribute(std::string_view raw, std::string& out, Entities* entities = nullptr);

/// True when decoding `raw` could change it: it holds a reference, or a tab
/// or line break, which an attribute's value reads as a space.
inline bool ChangesWhenDecoded(std::string_view raw) {
  return raw.find_first_of("&\t\n\r") != std::string_view::npos;
}

/// Appends `value` escaped for an attribute in either kind of quotes.
void AppendEscaped(std::string& out, std::string_view value);

}  // namespace tl::svg
