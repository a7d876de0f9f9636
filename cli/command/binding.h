// The drawing's art in the host's document and back: groups, compound paths
// and paths with their segments and selected flags go in; after the filter
// has run, the selected paths' segments and the run's tag come back out.
#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "svg/drawing.h"
#include "tidyline/handles.h"

namespace tl::cli {

/// One selected path of the drawing and its twin in the host's document.
/// (The node of its element, the path itself or its compound path, is
/// Drawing::OwnerOf(*node).)
struct BoundPath {
  svg::ArtNode* node = nullptr;  // the drawing's path
  tl::ArtHandle art = nullptr;   // the host's path
};

/// How the segments of the paths reach the host's document.
enum class SegmentTransfer {
  kCopy,  // the drawing keeps the paths as read, for a report or a comparison
  kLend,  // the host holds the drawing's records until StoreResults gives
          // them back, so that a big drawing is not held twice
};

/// Empties the host's document and fills it with the drawing's art (the
/// <svg> element becomes a group under the document's root). Returns the
/// selected paths, in document order.
std::vector<BoundPath> BuildDocument(svg::Drawing& drawing, SegmentTransfer transfer = SegmentTransfer::kCopy);

/// One object of --each: a selected top-level object (a group, a compound
/// path or a path), its host art and its selected paths.
struct BoundObject {
  const svg::ArtNode* node = nullptr;
  tl::ArtHandle art = nullptr;
  std::vector<BoundPath> paths;  // in document order
};

/// The selected top-level objects of the document BuildDocument filled from
/// `root`, with their share of `paths`. A wholly selected group counts as
/// one object; Inkscape layers and groups only partly selected are looked
/// into, so a selected path outside every selected group is an object of
/// its own.
std::vector<BoundObject> SelectedObjects(const svg::ArtNode& root, std::span<const BoundPath> paths);

/// Makes `object` the host's whole selection.
void SelectOnly(const BoundObject& object);

/// Names an object for a person, as Describe does a path.
std::string Describe(const BoundObject& object, const svg::Drawing& drawing);

/// True when the host's path carries the run's tag, that is, the filter
/// straightened it.
bool WasStraightened(const BoundPath& path);

/// The run's tag text on the host's path, or empty.
std::string AxisTag(const BoundPath& path);
/// Tags the path with `degrees` as its run's axis, as the plug-in tags one.
void RetagAxis(const BoundPath& path, double degrees);

/// The largest magnitude of a finite coordinate of the host's paths (anchors
/// and direction points): how far from the origin a turn of them reaches.
float Extent(std::span<const BoundPath> paths);

/// Gives each path of `paths` the segments its host path was left with,
/// and the run's tag (Drawing::SetTag); then empties the
/// host's document, whose segment records the drawing keeps from then on,
/// so that the document is not held while the drawing is written. `paths`,
/// whose handles that invalidates, is emptied too.
void StoreResults(svg::Drawing& drawing, std::vector<BoundPath>& paths);

/// The paths among `paths` with more segments than the host can count.
std::vector<const BoundPath*> TooLongPaths(std::span<const BoundPath> paths);

/// Names a path for a person: `<path id="wall">`, or `<polygon>` at line 12,
/// with the subpath for a member of a compound path. Lines are counted in
/// `drawing`, the path's own (see Drawing::IndexLines for many paths).
std::string Describe(const BoundPath& path, const svg::Drawing& drawing);

}  // namespace tl::cli
