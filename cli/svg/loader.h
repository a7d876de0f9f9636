// The walk that reads a parsed document into a drawing's art tree: groups,
// paths and shapes with their transforms, viewports and styles, and where
// each element's markup lies so that the writer can change just those bytes.
// The walk is loader.cpp; each of its other jobs has a file of its own:
// loader_namespaces.cpp, loader_attributes.cpp, loader_transforms.cpp and
// loader_markup.cpp.
#pragma once
#include <array>
#include <cstddef>
#include <cstring>
#include <map>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "svg/css.h"
#include "svg/drawing.h"
#include "svg/drawing_element.h"
#include "svg/element_attributes.h"
#include "svg/in_place.h"
#include "svg/markup.h"
#include "svg/path_data_ahead.h"
#include "svg/matrix.h"
#include "svg/xml_text.h"

namespace tl::svg {

/// The local part of a qualified XML name.
inline std::string_view LocalName(std::string_view qualified) {
  std::size_t colon = qualified.find(':');
  return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

/// True for the local name of a <path>. The reader asks it several times of
/// every element it reads: four bytes compared at once, where comparing
/// views of equal length calls out to compare their bytes.
inline bool IsPathName(std::string_view local) {
  return local.size() == 4 && std::memcmp(local.data(), "path", 4) == 0;
}

// Reads the element tree that pugixml parsed in place from the file's text,
// so that every name and value it hands out points into the text at its own
// offset. Warnings hold only offsets: lines are counted once the text is
// whole again.
class Loader {
 public:
  Loader(Drawing::State& state, std::string_view text, const OverwrittenBytes& overwritten, PathDataAhead& ahead)
      : state_(state), buffer_(text.data()), size_(text.size()), overwritten_(overwritten), ahead_(ahead) {}

  bool Root(pugi::xml_node root, LoadError* error);

 private:
  using Element = Drawing::Element;

  // The walk (loader.cpp).
  void Walk(pugi::xml_node parent, const Affine& ctm, ArtNode& into, int depth, LeftOut left_out);
  void ReadPath(pugi::xml_node node, const ElementAttributes& attrs, std::string_view local,
                const StyleProperties& style, const Affine& ctm, ArtNode& into, LeftOut left_out);
  // ReadPath's steps of its own, inlined into it.
  bool ReadGeometry(pugi::xml_node node, const ElementAttributes& attrs, std::string_view local, Location where,
                    Element& e);
  void AddArt(const ElementAttributes& attrs, LeftOut left_out, Element&& e, ArtNode& into);
  void MarkWhatReachesTheShape(const ElementAttributes& attrs, Element& e);
  std::optional<std::string> LivePathEffect(pugi::xml_node node, const ElementAttributes& attrs);
  void NameGroup(const ElementAttributes& attrs, ArtNode& group);
  // display:none, in its style or as an attribute.
  static bool Hidden(const ElementAttributes& attrs, const StyleProperties& style) {
    if (style.display) return *style.display == "none";
    return attrs.display != nullptr && std::string_view(attrs.display) == "none";
  }
  // A layer (or any element) locked in Inkscape.
  static bool Locked(const ElementAttributes& attrs) {
    return attrs.insensitive != nullptr && std::string_view(attrs.insensitive) == "true";
  }
  std::string Describe(pugi::xml_node node) {
    std::string text = "<" + std::string(node.name());
    std::optional<std::string> id = Attribute(node, "id");
    if (id) {
      text += " id=\"" + (id->size() > 60 ? id->substr(0, 60) + "..." : *id) + "\"";
    }
    return text + ">";
  }
  // The element is named only here: most elements are never warned about.
  void Warn(Location where, pugi::xml_node element, std::string message) {
    state_.warnings.push_back({where, Describe(element), std::move(message)});
  }

  // Namespaces (loader_namespaces.cpp).
  // One pass over the element's attributes: pushes its namespace
  // declarations and fills `out`.
  void ReadAttributes(pugi::xml_node node, ElementAttributes& out);
  // Whether the element, or an element of this qualified name, is in the
  // SVG namespace, as the declarations in scope have it.
  bool IsSvg(pugi::xml_node node) const;
  bool IsSvgName(std::string_view name) const;
  std::string_view UriOf(std::string_view qualified) const;
  const char* AttributeIn(const ElementAttributes& attrs, std::string_view uri, std::string_view local) const;
  const char* FirstNamed(const ElementAttributes& attrs, std::string_view name) const;
  std::string_view NamespaceOf(std::string_view prefix) const;

  // Attribute values (loader_attributes.cpp).
  // An attribute's value as read from its raw text: references resolved,
  // tabs and line breaks as spaces; the raw text itself where it holds
  // neither, or where it cannot be decoded. `storage` holds decoded text.
  std::string_view Value(const char* raw, std::string& storage);
  std::string Decoded(const char* raw);
  // A group's attribute value as its art node keeps it: a view of the
  // file's own bytes, or of the drawing's copy where it had to be decoded.
  std::string_view KeptText(const char* raw);
  // An attribute of element `element` holding paths is read from the file's
  // bytes when asked for; one that holds references (or tabs and line
  // breaks) is kept decoded in `decoded`, by element.
  void KeepDecoded(const char* raw, std::uint32_t element, ByElement<std::string>& decoded);
  // The style attribute's declarations, read once per element; `storage`
  // holds its text where it had to be decoded.
  StyleProperties Style(const ElementAttributes& attrs, std::string& storage);
  // The attribute `name` of the element, decoded; nothing when it has none.
  std::optional<std::string> Attribute(pugi::xml_node node, std::string_view name);

  // Transforms and viewports (loader_transforms.cpp).
  // ReadPath's step: the element's transform to document coordinates.
  bool SetTransform(pugi::xml_node node, const ElementAttributes& attrs, std::string_view local,
                    const StyleProperties& style, const Affine& ctm, Location where, Element& e);
  // Whether the element may have a transform of its own: a transform
  // attribute or property, or a stylesheet rule that may set one.
  bool MayTransform(const ElementAttributes& attrs, const StyleProperties& style) const {
    return style.transform || attrs.transform != nullptr || !state_.stylesheet.transforming.empty();
  }
  bool OwnTransform(pugi::xml_node node, const ElementAttributes& attrs, std::string_view local,
                    const StyleProperties& style, Affine& own, Location where, std::string_view consequence);
  bool ChildTransform(pugi::xml_node node, const ElementAttributes& attrs, std::string_view local,
                      const StyleProperties& style, const Affine& ctm, Affine& out, Location where);
  bool Viewport(pugi::xml_node node, Affine& out, std::string& message);
  void RootViewport(pugi::xml_node root, Affine& ctm);
  std::optional<std::string> ShapeLength(pugi::xml_node node, std::string_view name);

  // Where the markup lies, for the writer (loader_markup.cpp).
  // ReadPath's step: the offsets of the element's markup.
  bool LocateMarkup(pugi::xml_node node, const ElementAttributes& attrs, std::string_view local, Location where,
                    Element& e, InkscapeData& inkscape);
  bool Offset(const char* p, std::size_t& out) const {
    if (p < buffer_ || p > buffer_ + size_) return false;
    out = static_cast<std::size_t>(p - buffer_);
    return true;
  }
  // Only the offset: lines are counted when a message needs them.
  Location Where(pugi::xml_node node) {
    Location where;
    std::size_t offset = 0;
    if (Offset(node.name(), offset) && offset > 0) where.offset = offset - 1;
    return where;
  }
  // The byte at `offset` as the file has it, also where the parser wrote a NUL.
  char Original(std::size_t offset) const { return overwritten_.At({buffer_, size_}, offset); }

  Drawing::State& state_;
  const char* buffer_;
  std::size_t size_;
  const OverwrittenBytes& overwritten_;
  PathDataAhead& ahead_;
  std::vector<std::pair<std::string_view, std::string>> namespaces_;  // prefix, URI
  // The prefixed attributes of the elements being read (ElementAttributes'
  // ranges), a stack like namespaces_.
  std::vector<pugi::xml_attribute> prefixed_;
  // The document's live path effects, id -> effect, once a path needs them.
  std::optional<std::map<std::string, std::string>> effects_;
  // Width and height of the viewport around the element being read, in its
  // parent's user units; nothing when not known.
  std::optional<std::array<double, 2>> viewport_;
};

}  // namespace tl::svg
