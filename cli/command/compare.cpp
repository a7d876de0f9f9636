/*
 * Draws a standalone SVG picture that compares the straightened paths before and after the filter.
 * CompareDrawing finds the straightened paths by their axis tag and measures a box around every
 * path of the drawing plus the new shapes. FrameAround turns that box into a viewBox with a margin
 * and a band for the key, scaled so the longer side asks for 1000 pixels. The paths are written in
 * three groups, painted in order: untouched grey, original red, result teal. The key comes after
 * them. The "before" shapes come from the drawing's nodes and the "after" shapes from the host's
 * paths, so this must run before StoreResults overwrites the one and invalidates the other.
 */
#include "command/compare.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>
#include <vector>

#include "host/document/document.h"
#include "svg/number.h"
#include "svg/path_data.h"

namespace tl::cli {

namespace {

constexpr const char* kBeforeColour = "#d1495b";
constexpr const char* kAfterColour = "#00798c";
constexpr const char* kOtherColour = "#c4c4c4";
constexpr double kLongestSide = 1000;  // pixels the picture asks for on its longer side

struct Box {
  // The box starts inverted, so the first point sets all four sides; a box that never gets a point
  // stays Empty.
  double x1 = std::numeric_limits<double>::infinity();
  double y1 = std::numeric_limits<double>::infinity();
  double x2 = -std::numeric_limits<double>::infinity();
  double y2 = -std::numeric_limits<double>::infinity();

  void Add(tl::RealPoint p) {
    x1 = std::min(x1, double{p.x});
    y1 = std::min(y1, double{p.y});
    x2 = std::max(x2, double{p.x});
    y2 = std::max(y2, double{p.y});
  }
  // Direction points count as well as anchors, so a curve's handles can widen the box.
  void Add(std::span<const tl::SegmentRecord> segments) {
    for (const tl::SegmentRecord& s : segments) {
      Add(s.anchor);
      Add(s.in);
      Add(s.out);
    }
  }
  // Written as a negation so that NaN sides also count as empty.
  bool Empty() const { return !(x1 <= x2 && y1 <= y2); }
};

template <typename Visit>
void ForEachPath(const svg::ArtNode& node, Visit& visit) {
  if (node.kind == svg::ArtKind::kPath) {
    visit(node);
    return;
  }
  for (const svg::ArtNode& child : node.children) ForEachPath(child, visit);
}

// Appends `<path d="..."/>` for one subpath; `scratch` keeps its storage
// from one path to the next.
void AppendPath(std::string& out, std::span<const tl::SegmentRecord> segments, bool closed,
                std::vector<svg::Subpath>& scratch) {
  if (segments.empty()) return;
  // scratch is reused as a one-subpath list, so each path does not allocate a fresh one.
  scratch.resize(1);
  scratch[0].segments.assign(segments.begin(), segments.end());
  scratch[0].closed = closed;
  out += "    <path d=\"";
  if (!svg::PrintPathData(scratch, out)) return;  // never: the reader keeps only finite coordinates
  out += "\"/>\n";
}

std::string Num(double value) {
  std::string text;
  // Values are narrowed to float before AppendFloat prints them.
  svg::AppendFloat(text, static_cast<float>(value));
  return text;
}

// The picture's frame: the drawing's box with a margin all round and a band
// above it for the key, and the sizes of the text and the lines in it.
struct Frame {
  double x, y, width, height;
  double margin, font, stroke, legend;
  double scale;  // from the frame's units to the picture's pixels
};

Frame FrameAround(Box box) {
  // An empty box falls back to 0..100, and a zero width or height is raised to a tiny value, so a
  // single point or a straight line still gives a finite scale.
  if (box.Empty()) box = {0, 0, 100, 100};
  Frame frame{};
  double width = std::max(box.x2 - box.x1, 1e-6);
  double height = std::max(box.y2 - box.y1, 1e-6);
  const double side = std::max(width, height);
  // For a box from (0,0) to (360,180): side 360, margin 14.4, font 10, stroke 0.6, legend 22. The
  // frame then starts at (-14.4, -36.4) and is 388.8 by 230.8 units.
  frame.margin = side * 0.04;
  frame.font = side / 36;
  frame.stroke = side / 600;
  frame.legend = frame.font * 2.2;
  frame.x = box.x1 - frame.margin;
  frame.y = box.y1 - frame.margin - frame.legend;
  frame.width = width + 2 * frame.margin;
  frame.height = height + 2 * frame.margin + frame.legend;
  // Continuing that example, scale is 1000 / 388.8, about 2.572 pixels per unit.
  frame.scale = kLongestSide / std::max(frame.width, frame.height);
  return frame;
}

// The three groups of paths: the others in grey, then the straightened ones
// as they were (red) and as they are (teal, on top).
void AppendPathGroups(std::string& out, const Frame& frame, const svg::ArtNode& root,
                      std::span<const BoundPath> paths, const std::unordered_set<const svg::ArtNode*>& straightened) {
  std::vector<svg::Subpath> scratch;
  auto group = [&](const char* id, const char* colour, double weight) {
    out += fmt::format(
        "  <g id=\"{}\" fill=\"none\" stroke=\"{}\" stroke-width=\"{}\" stroke-linejoin=\"round\" "
        "stroke-linecap=\"round\">\n",
        id, colour, Num(frame.stroke * weight));
  };
  group("untouched", kOtherColour, 1);
  auto other = [&](const svg::ArtNode& node) {
    // The grey group holds every drawing path that was not straightened, whether selected or not.
    if (straightened.count(&node) == 0) AppendPath(out, node.segments, node.closed, scratch);
  };
  ForEachPath(root, other);
  out += "  </g>\n";
  group("before", kBeforeColour, 1.5);
  for (const BoundPath& path : paths)
    if (straightened.count(path.node) != 0) AppendPath(out, path.node->segments, path.node->closed, scratch);
  out += "  </g>\n";
  group("after", kAfterColour, 1.5);
  for (const BoundPath& path : paths)
    if (straightened.count(path.node) != 0)
      AppendPath(out, host::PathSegments(path.art), host::IsClosed(path.art), scratch);
  out += "  </g>\n";
}

// The key, in the band above the drawing.
void AppendKey(std::string& out, const Frame& frame) {
  const double font = frame.font;
  // The baseline sits at 65% of the band's height, and each swatch line sits 0.35 font sizes above
  // it.
  const double baseline = frame.y + frame.legend * 0.65;
  double at = frame.x + frame.margin;
  out += fmt::format("  <g font-family=\"sans-serif\" font-size=\"{}\" fill=\"#333\">\n", Num(font));
  for (const auto& [colour, words] : {std::pair{kBeforeColour, "before"}, std::pair{kAfterColour, "after"},
                                      std::pair{kOtherColour, "not straightened"}}) {
    out += fmt::format(
        "    <line x1=\"{}\" y1=\"{}\" x2=\"{}\" y2=\"{}\" stroke=\"{}\" stroke-width=\"{}\"/>\n", Num(at),
        Num(baseline - font * 0.35), Num(at + font * 1.5), Num(baseline - font * 0.35), colour,
        Num(frame.stroke * 2.5));
    out += fmt::format("    <text x=\"{}\" y=\"{}\">{}</text>\n", Num(at + font * 2), Num(baseline), words);
    // Each entry advances by an estimate of its text width: with font 10, "before" (6 letters)
    // moves on 10 × (2.6 + 3.3) = 59 units.
    at += font * (2.6 + 0.55 * std::char_traits<char>::length(words));
  }
  out += "  </g>\n";
}

}  // namespace

std::string CompareDrawing(const svg::ArtNode& root, std::span<const BoundPath> paths) {
  std::unordered_set<const svg::ArtNode*> straightened;
  for (const BoundPath& path : paths)
    if (WasStraightened(path)) straightened.insert(path.node);

  Box box;
  auto measure = [&](const svg::ArtNode& node) { box.Add(node.segments); };
  ForEachPath(root, measure);
  for (const BoundPath& path : paths)
    if (straightened.count(path.node) != 0) box.Add(host::PathSegments(path.art));
  const Frame frame = FrameAround(box);

  std::string out;
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  // width and height are the frame in pixels, rounded; the viewBox stays in drawing units. In the
  // example above, this gives 1000 by 594.
  out += fmt::format(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{}\" height=\"{}\" viewBox=\"{} {} {} {}\">\n",
      std::lround(frame.width * frame.scale), std::lround(frame.height * frame.scale), Num(frame.x), Num(frame.y),
      Num(frame.width), Num(frame.height));
  out += "  <title>Tidyline: the straightened paths before (red) and after (teal)</title>\n";
  // A white rectangle under everything keeps the picture readable on a dark background.
  out += fmt::format("  <rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"white\"/>\n", Num(frame.x),
                     Num(frame.y), Num(frame.width), Num(frame.height));
  AppendPathGroups(out, frame, root, paths, straightened);
  AppendKey(out, frame);
  out += "</svg>\n";
  return out;
}

}  // namespace tl::cli
