/*
 * Marks which nodes of a parsed drawing are selected, from --select and --exclude selectors: an
 * id, ".class" or "layer:name". ApplySelection starts with everything selected when there are no
 * --select selectors and with nothing otherwise. It then marks the whole subtree of each match,
 * applying every --select before every --exclude, so excludes win. Selectors that match nothing,
 * or no path, add errors or warnings to the outcome. Last, Settle unselects each container that
 * has an unselected member.
 */
#include "command/selection.h"

#include <algorithm>
#include <fmt/format.h>

namespace tl::cli {

namespace {

template <typename F>
void ForEachNode(svg::ArtNode& node, F&& f) {
  // Visits a parent before its children, over the whole subtree.
  f(node);
  for (svg::ArtNode& child : node.children) ForEachNode(child, f);
}

bool Matches(const svg::ArtNode& node, const Selector& selector, const svg::Drawing& drawing) {
  switch (selector.kind) {
    case SelectorKind::kId:
      return drawing.IdOf(node) == selector.name;
    case SelectorKind::kClass:
      return drawing.HasClass(node, selector.name);
    case SelectorKind::kLayer:
      return node.layer() == selector.name;
  }
  // Reached only for a kind not handled above.
  return false;
}

bool HoldsPath(const svg::ArtNode& node) {
  if (node.kind == svg::ArtKind::kPath) return true;
  // Looks at every depth for a path.
  return std::any_of(node.children.begin(), node.children.end(), HoldsPath);
}

// Sets `selected` on every node the selector names and on all inside them.
// Says in `outcome` when it names nothing, or nothing that holds a path.
void Mark(svg::Drawing& drawing, const std::string& text, bool selected, const char* option,
          SelectionOutcome& outcome) {
  const Selector selector = ParseSelector(text);
  bool found = false;
  bool paths = false;
  ForEachNode(drawing.root(), [&](svg::ArtNode& node) {
    if (!Matches(node, selector, drawing)) return;
    found = true;
    paths = paths || HoldsPath(node);
    // The whole subtree takes the flag, so excluding a group unselects every path inside it.
    ForEachNode(node, [selected](svg::ArtNode& inner) { inner.selected = selected; });
  });
  // Only --exclude messages are prefixed, such as "--exclude: no layer is labelled ...".
  const std::string prefix = selected ? "" : fmt::format("{}: ", option);
  switch (selector.kind) {
    case SelectorKind::kId:
      // An unknown id is an error only when drawing.HasId does not know it either; a match that
      // holds no path only warns, and only for --select.
      if (!found && !drawing.HasId(selector.name))
        outcome.errors.push_back(fmt::format("{}no element has the id \"{}\"", prefix, selector.name));
      else if (!paths && selected)
        outcome.warnings.push_back(fmt::format("the element with id \"{}\" holds no path to straighten", selector.name));
      break;
    case SelectorKind::kClass:
      // For a class, matching elements that hold no path still make an error.
      if (!paths)
        outcome.errors.push_back(fmt::format("{}no path to straighten has the class \"{}\"", prefix, selector.name));
      break;
    case SelectorKind::kLayer:
      if (!found)
        outcome.errors.push_back(fmt::format("{}no layer is labelled \"{}\"", prefix, selector.name));
      else if (!paths && selected)
        outcome.warnings.push_back(fmt::format("the layer \"{}\" holds no path to straighten", selector.name));
      break;
  }
}

// A group or compound path is selected as a whole only when all its members
// are: one with a member left out holds selected paths, but is not itself.
bool Settle(svg::ArtNode& node) {
  bool all = true;
  // Settle runs before `&& all`, so every child is settled even after one has come out unselected.
  for (svg::ArtNode& child : node.children) all = Settle(child) && all;
  // For example, a group of two paths with one excluded becomes unselected while the other path
  // stays selected.
  node.selected = node.selected && all;
  return node.selected;
}

}  // namespace

Selector ParseSelector(std::string_view text) {
  // ".wall" names the class "wall", "layer:Doors" names the layer "Doors", and any other text is
  // an id.
  if (text.starts_with(".")) return {SelectorKind::kClass, std::string(text.substr(1))};
  if (text.starts_with("layer:")) return {SelectorKind::kLayer, std::string(text.substr(6))};
  return {SelectorKind::kId, std::string(text)};
}

SelectionOutcome ApplySelection(svg::Drawing& drawing, std::span<const std::string> select,
                                std::span<const std::string> exclude) {
  SelectionOutcome outcome;
  // With no --select every element starts selected.
  if (select.empty()) {
    drawing.SelectAll();
  } else {
    // With --select, selection starts empty so that only the named elements are chosen.
    ForEachNode(drawing.root(), [](svg::ArtNode& node) { node.selected = false; });
    for (const std::string& text : select) Mark(drawing, text, true, "--select", outcome);
  }
  // Excludes run after every select, so they override it.
  for (const std::string& text : exclude) Mark(drawing, text, false, "--exclude", outcome);
  Settle(drawing.root());
  return outcome;
}

}  // namespace tl::cli
