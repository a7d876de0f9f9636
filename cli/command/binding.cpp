#include "command/binding.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "host/document/document.h"
#include "tidyline/plugin_names.h"

namespace tl::cli {

namespace {

void Add(svg::ArtNode& node, const svg::ArtNode& owner, tl::ArtHandle parent, SegmentTransfer transfer,
         std::vector<BoundPath>& bound) {
  switch (node.kind) {
    case svg::ArtKind::kPath: {
      // Only selected paths come back through StoreResults; the others
      // are always copied.
      const bool move = transfer == SegmentTransfer::kMove && node.selected;
      const tl::ArtHandle art = host::AddPath(parent, move ? std::span<const tl::SegmentRecord>{} : node.path.segments,
                                              node.path.closed);
      if (move) host::AdoptPathSegments(art, std::move(node.path.segments));
      if (!node.id.empty()) host::SetArtId(art, node.id);
      if (node.selected) {
        host::SetSelected(art, true);
        bound.push_back({&node, &owner, art});
      }
      return;
    }
    case svg::ArtKind::kCompoundPath:
    case svg::ArtKind::kGroup: {
      const tl::ArtHandle art = node.kind == svg::ArtKind::kGroup ? host::AddGroup(parent) : host::AddCompoundPath(parent);
      if (!node.id.empty()) host::SetArtId(art, node.id);
      host::SetSelected(art, node.selected);
      for (svg::ArtNode& child : node.children)
        Add(child, node.kind == svg::ArtKind::kCompoundPath ? node : child, art, transfer, bound);
      return;
    }
  }
}

}  // namespace

std::vector<BoundPath> BuildDocument(svg::ArtNode& root, SegmentTransfer transfer) {
  host::ResetDocument();
  std::vector<BoundPath> bound;
  Add(root, root, host::DocumentRoot(), transfer, bound);
  return bound;
}

std::string AxisTag(const BoundPath& path) {
  const host::ArtTag* tag = host::FindArtTag(path.art, kAxisTagName);
  return tag != nullptr ? tag->value : std::string{};
}

bool WasStraightened(const BoundPath& path) { return host::FindArtTag(path.art, kAxisTagName) != nullptr; }

float Extent(std::span<const BoundPath> paths) {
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

void StoreResults(std::span<const BoundPath> paths) {
  for (const BoundPath& path : paths) {
    path.node->path.segments = host::TakePathSegments(path.art);
    path.node->path.closed = host::IsClosed(path.art);
    path.node->axis_tag = AxisTag(path);
  }
}

std::vector<const BoundPath*> TooLongPaths(std::span<const BoundPath> paths) {
  std::vector<const BoundPath*> found;
  for (const BoundPath& path : paths)
    if (host::PathSegments(path.art).size() > host::kMaxPathSegments) found.push_back(&path);
  return found;
}

std::string Describe(const BoundPath& path) {
  const svg::ArtNode& owner = *path.owner;
  std::string text = owner.id.empty() ? fmt::format("<{}> at line {}", owner.element, owner.where.line)
                                      : fmt::format("<{} id=\"{}\">", owner.element, owner.id);
  if (&owner != path.node) text += fmt::format(", subpath {}", path.node->subpath_index + 1);
  return text;
}

}  // namespace tl::cli
