#include "command/binding.h"

#include <fmt/format.h>

#include "host/document/document.h"

namespace tl::cli {

namespace {

void Add(svg::ArtNode& node, const svg::ArtNode& owner, tl::ArtHandle parent, std::vector<BoundPath>& bound) {
  switch (node.kind) {
    case svg::ArtKind::kPath: {
      const tl::ArtHandle art = host::AddPath(parent, node.path.segments, node.path.closed);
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
        Add(child, node.kind == svg::ArtKind::kCompoundPath ? node : child, art, bound);
      return;
    }
  }
}

}  // namespace

std::vector<BoundPath> BuildDocument(svg::ArtNode& root) {
  host::ResetDocument();
  std::vector<BoundPath> bound;
  Add(root, root, host::DocumentRoot(), bound);
  return bound;
}

std::string AxisTag(const BoundPath& path) {
  const host::ArtTag* tag = host::FindArtTag(path.art, kAxisTagName);
  return tag != nullptr ? tag->value : std::string{};
}

bool WasStraightened(const BoundPath& path) { return host::FindArtTag(path.art, kAxisTagName) != nullptr; }

void StoreResults(std::span<const BoundPath> paths) {
  for (const BoundPath& path : paths) {
    const auto segments = host::PathSegments(path.art);
    path.node->path.segments.assign(segments.begin(), segments.end());
    path.node->path.closed = host::IsClosed(path.art);
    path.node->axis_tag = AxisTag(path);
  }
}

std::vector<const BoundPath*> TooLongPaths(std::span<const BoundPath> paths) {
  std::vector<const BoundPath*> found;
  for (const BoundPath& path : paths)
    if (path.node->path.segments.size() > host::kMaxPathSegments) found.push_back(&path);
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
