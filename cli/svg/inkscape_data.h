// Inkscape's own data beside a path's `d`, which Inkscape trusts over `d`:
//
// - A live path effect (`inkscape:path-effect` on the path or a group above
//   it, the source in `inkscape:original-d`) draws `d` from the source; the
//   next edit or move draws it again. What an effect makes of straight lines
//   depends on the effect (a B-spline or a fillet rounds them, an offset or a
//   mirror moves them), so such a path is left alone, with a warning that
//   says to apply the effect first.
// - A star, polygon, arc, spiral or linked offset is a <path> with
//   `sodipodi:type` and the shape's parameters; Inkscape draws it from them.
//   Straightened, it becomes a plain path, as Path > Object to Path makes it:
//   the type and the parameters go.
// - An `inkscape:original-d` without an effect is a source no effect draws
//   from any more: it goes with the old `d`.
// - `sodipodi:nodetypes` says which nodes are smooth. A straightened path has
//   only corners, and Inkscape's node editor takes a path without the
//   attribute to be as its handles show: it goes.
#pragma once
#include <string_view>

namespace tl::svg {

inline constexpr std::string_view kInkscapeNamespace = "http://www.inkscape.org/namespaces/inkscape";
inline constexpr std::string_view kSodipodiNamespace = "http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd";
// The same namespace as older Inkscape files spell it, which Inkscape reads alike.
inline constexpr std::string_view kOldSodipodiNamespace = "http://inkscape.sourceforge.net/DTD/sodipodi-0.dtd";

/// True when the attribute of a <path> named `local` in the namespace `uri`
/// (empty: none) describes its geometry for Inkscape, and so goes when the
/// path gets a new `d`. `shape` is the path's sodipodi:type, or empty.
bool StaleWithNewGeometry(std::string_view uri, std::string_view local, std::string_view shape);

/// How a message names an Inkscape shape: "star" (a polygon when flat-sided,
/// which the message cannot tell), "arc", "spiral", "offset"...
std::string_view ShapeName(std::string_view shape);

}  // namespace tl::svg
