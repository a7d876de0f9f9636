/*
 * Mirrors an SVG drawing's art tree in the host's document and reads the results back.
 * BuildDocument resets the document, recreates every node depth-first, and returns the selected
 * paths bound to their host art. The other functions read or change those bound paths while the
 * document lives. StoreResults comes last: it copies segments, closed flags and axis tags into the
 * drawing, then empties the bindings and hands the host's records to the drawing.
 */
#include "command/binding.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "host/document/document.h"
#include "host/suites/user.h"
#include "tidyline/plugin_names.h"

namespace tl::cli {

namespace {

void Add(svg::ArtNode& node, tl::ArtHandle parent, SegmentTransfer transfer, std::vector<BoundPath>& bound) {
  switch (node.kind) {
    case svg::ArtKind::kPath: {
      const tl::ArtHandle art = transfer == SegmentTransfer::kLend
                                    ? host::AddPathOver(parent, node.segments, node.closed)
                                    : host::AddPath(parent, node.segments, node.closed);
      if (node.selected) {
        host::SetSelected(art, true);
        // Only selected paths are selected and bound, so bound follows the document's depth-first
        // order.
        bound.push_back({&node, art});
      }
      return;
    }
    case svg::ArtKind::kCompoundPath:
    case svg::ArtKind::kGroup: {
      const tl::ArtHandle art = node.kind == svg::ArtKind::kGroup ? host::AddGroup(parent) : host::AddCompoundPath(parent);
      // Containers take their own selected flag and are always descended into, since a selected
      // path can sit inside an unselected group.
      host::SetSelected(art, node.selected);
      for (svg::ArtNode& child : node.children) Add(child, art, transfer, bound);
      return;
    }
  }
}

std::size_t CountSelectedPaths(const svg::ArtNode& node) {
  std::size_t count = node.kind == svg::ArtKind::kPath && node.selected ? 1 : 0;
  for (const svg::ArtNode& child : node.children) count += CountSelectedPaths(child);
  return count;
}

bool HoldsSelectedPath(const svg::ArtNode& node) {
  // A container's own flag is ignored here; the only question is whether any path below it is
  // selected.
  if (node.kind == svg::ArtKind::kPath) return node.selected;
  for (const svg::ArtNode& child : node.children)
    if (HoldsSelectedPath(child)) return true;
  return false;
}

// Walks the drawing and the host's document side by side: BuildDocument made
// one art object per node, in the same order.
void FindObjects(const svg::ArtNode& node, tl::ArtHandle art, std::vector<BoundObject>& objects) {
  tl::ArtHandle child_art = host::FirstChild(art);
  for (const svg::ArtNode& child : node.children) {
    if (HoldsSelectedPath(child)) {
      // A named layer never becomes one object, even when selected; it is searched like a partly
      // selected group.
      const bool layer = child.kind == svg::ArtKind::kGroup && !child.layer().empty();
      if (child.selected && !layer)
        objects.push_back({&child, child_art, {}});
      else
        FindObjects(child, child_art, objects);
    }
    // The host sibling advances for every child, skipped ones included, so it stays in step with
    // the drawing's children.
    child_art = host::NextSibling(child_art);
  }
}

void CollectPathNodes(const svg::ArtNode& node, std::unordered_set<const svg::ArtNode*>& nodes) {
  if (node.kind == svg::ArtKind::kPath) nodes.insert(&node);
  for (const svg::ArtNode& child : node.children) CollectPathNodes(child, nodes);
}

// `<path id="wall">`, or `<polygon>` at line 12 for an element without an id.
std::string NameOf(const svg::ArtNode& node, const svg::Drawing& drawing) {
  const std::string_view id = drawing.IdOf(node);
  return id.empty() ? fmt::format("<{}> at line {}", node.element(), drawing.Locate(node).line)
                    : fmt::format("<{} id=\"{}\">", node.element(), id);
}

}  // namespace

std::vector<BoundObject> SelectedObjects(const svg::ArtNode& root, std::span<const BoundPath> paths) {
  std::vector<BoundObject> objects;
  // The search starts at the first child of the host's root, the group made from the <svg>
  // element.
  FindObjects(root, host::FirstChild(host::DocumentRoot()), objects);
  // An object's paths lie together in `paths`, which is in document order.
  std::size_t at = 0;
  for (BoundObject& object : objects) {
    std::unordered_set<const svg::ArtNode*> nodes;
    CollectPathNodes(*object.node, nodes);
    while (at < paths.size() && !nodes.contains(paths[at].node)) ++at;
    while (at < paths.size() && nodes.contains(paths[at].node)) object.paths.push_back(paths[at++]);
  }
  return objects;
}

void SelectOnly(const BoundObject& object) {
  // Selection is cleared everywhere before the object's tree is selected, so nothing else stays
  // selected.
  host::WalkArt(host::DocumentRoot(), [](tl::ArtHandle art, int) { host::SetSelected(art, false); });
  host::SelectTree(object.art);
}

std::string Describe(const BoundObject& object, const svg::Drawing& drawing) {
  return NameOf(*object.node, drawing);
}

std::vector<BoundPath> BuildDocument(svg::Drawing& drawing, SegmentTransfer transfer) {
  host::ResetDocument();
  if (transfer == SegmentTransfer::kLend) {
    // Each lent record list is adopted before any path is added.
    for (std::vector<tl::SegmentRecord>& list : drawing.LendSegments()) host::AdoptSegments(std::move(list));
  }
  std::vector<BoundPath> bound;
  svg::ArtNode& root = drawing.root();
  bound.reserve(CountSelectedPaths(root));
  Add(root, host::DocumentRoot(), transfer, bound);
  return bound;
}

std::string AxisTag(const BoundPath& path) {
  const std::optional<host::ArtTag> tag = host::FindArtTag(path.art, kAxisTagName);
  return tag ? std::string(tag->value) : std::string{};
}

void RetagAxis(const BoundPath& path, double degrees) {
  constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;
  // The tag holds radians, computed in float: 90 degrees becomes about 1.5708.
  const float radians = static_cast<float>(static_cast<float>(degrees) / kDegreesPerRadian);
  host::SetArtTag(path.art, kAxisTagName, kAxisTagType, host::FormatNumber(radians, 4));
}

bool WasStraightened(const BoundPath& path) { return host::FindArtTag(path.art, kAxisTagName).has_value(); }

float Extent(std::span<const BoundPath> paths) {
  // Non-finite coordinates are skipped and the result starts at 0, so no paths give 0. Points
  // (-30, 5) and (12, -40) give 40.
  float extent = 0;
  auto reach = [&extent](float v) {
    if (std::isfinite(v)) extent = std::max(extent, std::fabs(v));
  };
  for (const BoundPath& path : paths) {
    for (const tl::SegmentRecord& s : host::PathSegments(path.art)) {
      for (const tl::RealPoint& p : {s.anchor, s.in, s.out}) {
        reach(p.x);
        reach(p.y);
      }
    }
  }
  return extent;
}

void StoreResults(svg::Drawing& drawing, std::vector<BoundPath>& paths) {
  for (const BoundPath& path : paths) {
    // The handles are read here, while they are still valid.
    path.node->segments = host::PathRecords(path.art);
    path.node->closed = host::IsClosed(path.art);
    const std::optional<host::ArtTag> tag = host::FindArtTag(path.art, kAxisTagName);
    drawing.SetTag(*path.node, tag ? tag->value : std::string_view());
  }
  // The paths' handles go with the document, whose records the drawing
  // now holds: those of the paths above, and what it lent.
  std::vector<BoundPath>().swap(paths);
  drawing.KeepSegments(host::TakeSegments());
}

std::vector<const BoundPath*> TooLongPaths(std::span<const BoundPath> paths) {
  std::vector<const BoundPath*> found;
  for (const BoundPath& path : paths)
    if (host::PathSegments(path.art).size() > host::kMaxPathSegments) found.push_back(&path);
  return found;
}

std::string Describe(const BoundPath& path, const svg::Drawing& drawing) {
  const svg::ArtNode& owner = drawing.OwnerOf(*path.node);
  std::string text = NameOf(owner, drawing);
  // A member of a compound path is named by its compound element, plus its subpath number.
  if (&owner != path.node) text += fmt::format(", subpath {}", drawing.SubpathNumber(*path.node));
  return text;
}

}  // namespace tl::cli
