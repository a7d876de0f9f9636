// Where an element's markup lies in the file's text, for the writer: the
// offsets of its name, of each attribute's name and value, and of where a
// new attribute goes.
#include <cstring>
#include <string>

#include "svg/inkscape_data.h"
#include "svg/loader.h"

namespace tl::svg {

// Offsets of the markup that the writer may change: the element's name, each
// attribute's name and value, and where a new attribute goes. Notes which of
// Inkscape's attributes about a path's geometry a new d leaves stale. False,
// with a warning and no attributes kept, where the markup cannot be found.
bool Loader::LocateMarkup(pugi::xml_node node, const ElementAttributes& attrs, std::string_view local,
                          Location where, Element& e, InkscapeData& inkscape) {
  // The text has NULs where pugixml ended names and texts; check the
  // delimiters as the file has them.
  std::size_t name_begin = 0;
  bool located = Offset(node.name(), name_begin) && name_begin > 0 && Original(name_begin - 1) == '<';
  e.name_begin = static_cast<std::uint32_t>(name_begin);
  std::vector<Element::Attribute>& attributes = state_.attributes;
  const std::size_t first = attributes.size();
  const bool path = IsPathName(local);
  // Inkscape's shape type is a prefixed attribute: most paths have none.
  if (path && attrs.prefixed_begin != attrs.prefixed_end) {
    const char* type = AttributeIn(attrs, kSodipodiNamespace, "type");
    const std::string current = Decoded(type);
    const std::string older = Decoded(AttributeIn(attrs, kOldSodipodiNamespace, "type"));
    inkscape.shape = type != nullptr ? current : older;
  }
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
    std::size_t begin = 0, value_begin = 0;
    located = located && Offset(a.name(), begin) && Offset(a.value(), value_begin);
    if (!located) break;
    const std::string_view name(buffer_ + begin, std::strlen(a.name()));
    Element::Attribute record;
    record.begin = static_cast<std::uint32_t>(begin);
    record.name_end = static_cast<std::uint32_t>(begin + name.size());
    record.value_begin = static_cast<std::uint32_t>(value_begin);
    record.value_end = static_cast<std::uint32_t>(value_begin + std::strlen(a.value()));
    char quote = record.value_end < size_ ? Original(record.value_end) : 0;
    located = (quote == '"' || quote == '\'') && record.value_begin > 0 &&
              Original(record.value_begin - 1) == quote;
    if (!located) break;
    if (attributes.size() - first == Element::kMostAttributes) {
      attributes.resize(first);
      Warn(where, node, "has more attributes than a drawing keeps for one element; left unchanged");
      return false;
    }
    // Without a prefix, only an attribute of one of Inkscape's shapes goes
    // stale with the path's data.
    if (path && (!inkscape.shape.empty() || name.find(':') != std::string_view::npos) &&
        StaleWithNewGeometry(UriOf(name), LocalName(name), inkscape.shape))
      inkscape.stale.push_back(static_cast<std::uint32_t>(attributes.size() - first));
    attributes.push_back(record);
  }
  e.first_attribute = static_cast<std::uint32_t>(first);
  e.attribute_count = static_cast<std::uint32_t>(attributes.size() - first);
  if (!located) {
    attributes.resize(first);
    Warn(where, node, "cannot find its markup in the file; left unchanged");
    return false;
  }
  return true;
}

}  // namespace tl::svg
