// The little of CSS that decides where a drawing's paths lie on the page and
// whether they are shown: declarations of a `style` attribute, and the
// selectors of a stylesheet's rules, read well enough to tell which elements
// a rule could reach.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tl::svg {

/// The declarations of a `style` attribute that matter here, raw and trimmed
/// (a later declaration of a property replaces an earlier one).
struct StyleProperties {
  std::optional<std::string_view> transform;
  std::optional<std::string_view> transform_origin;
  std::optional<std::string_view> transform_box;
  std::optional<std::string_view> display;
};
StyleProperties ReadStyleAttribute(std::string_view style);

/// Whether a transform-origin value leaves a transform's centre at the
/// origin of the element's coordinates, where SVG's own transforms have it:
/// zeros (px or %), left, top.
bool TransformOriginAtZero(std::string_view origin);

/// The subject of a selector (its last compound): a type (empty for any), an
/// id (empty for any) and classes. Attribute selectors and pseudo-classes
/// are not kept: the compound then reaches more elements, never fewer.
struct CompoundSelector {
  std::string type;
  std::string id;
  std::vector<std::string> classes;
};

/// What the document's stylesheets say that matters here.
struct Stylesheet {
  // Subjects of the rules that name an element type, such as `circle` in
  // `g > circle.big`: these stop reaching an element that changes type.
  std::vector<CompoundSelector> typed;
  // Subjects of the rules that set transform: where such a rule applies,
  // the element is not placed where its attributes say.
  std::vector<CompoundSelector> transforming;
  // Subjects of the rules that set transform-origin or transform-box: these
  // move the centre of the element's own transform, where it has one.
  std::vector<CompoundSelector> centring;
};

/// Adds the rules of the stylesheet text `css` (a <style> element's content).
void ReadStylesheet(std::string_view css, Stylesheet& into);

/// True when `subject` could reach an element named `type` with this id and
/// class attribute.
bool MayMatch(const CompoundSelector& subject, std::string_view type, std::string_view id,
              std::string_view class_list);

}  // namespace tl::svg
