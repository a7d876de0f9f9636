// The attributes of one element that the walk reads, found in a single pass
// over its attribute list, so that reading a path or a group looks no name
// up twice.
#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

namespace tl::svg {

/// Raw values, as the file holds them (references not yet resolved), of the
/// attributes the walk reads by their name; null where the element has
/// none. Of an attribute given twice, the first counts.
struct ElementAttributes {
  const char* id = nullptr;
  const char* class_list = nullptr;
  const char* style = nullptr;
  const char* display = nullptr;
  const char* transform = nullptr;
  const char* transform_origin = nullptr;
  const char* transform_box = nullptr;
  const char* d = nullptr;
  const char* insensitive = nullptr;  // sodipodi:insensitive, by that very prefix
  // The element's prefixed attributes whose local name the walk reads (see
  // ReadInNamespace), as [begin, end) of the walk's list of them, in the
  // order of the element: which namespace a prefix stands for is known only
  // once all of the element's declarations are, and a declaration may
  // follow the attribute that uses it.
  std::size_t prefixed_begin = 0;
  std::size_t prefixed_end = 0;
};

/// The record's field for an attribute named `name`, or null when the walk
/// does not read it by name.
inline const char* ElementAttributes::*FieldOf(std::string_view name) {
  using Field = const char* ElementAttributes::*;
  static constexpr std::array<std::pair<std::string_view, Field>, 9> kFields = {{
      {"d", &ElementAttributes::d},
      {"id", &ElementAttributes::id},
      {"class", &ElementAttributes::class_list},
      {"style", &ElementAttributes::style},
      {"transform", &ElementAttributes::transform},
      {"display", &ElementAttributes::display},
      {"transform-origin", &ElementAttributes::transform_origin},
      {"transform-box", &ElementAttributes::transform_box},
      {"sodipodi:insensitive", &ElementAttributes::insensitive},
  }};
  for (const auto& [field_name, field] : kFields)
    if (field_name == name) return field;
  return nullptr;
}

/// Whether `name` has a prefix and a local name the walk reads in a
/// namespace: a live path effect, Inkscape's shape type, a layer's mode and
/// label.
inline bool ReadInNamespace(std::string_view name) {
  static constexpr std::array<std::string_view, 4> kLocal = {"path-effect", "type", "groupmode", "label"};
  const std::size_t colon = name.find(':');
  return colon != std::string_view::npos &&
         std::find(kLocal.begin(), kLocal.end(), name.substr(colon + 1)) != kLocal.end();
}

}  // namespace tl::svg
