/*
 * Turns an SVG shape element (rect, circle, ellipse, line, polyline or polygon) into subpaths of
 * anchors with direction points. Attribute text comes through the caller's lookup, is parsed as
 * lengths with units by ParseLength, and is drawn with a Builder. ShapeToSubpaths dispatches
 * through Build, and then refuses any result that has left the range of floats. GeometryAttributes
 * names each shape's geometry attributes, and IsShape is true just when that list is non-empty.
 */
#include "svg/shapes.h"

#include <algorithm>
#include <cmath>

#include "svg/number.h"

namespace tl::svg {
namespace {

// Control arm of a cubic quarter ellipse, as a fraction of the radius.
constexpr double kQuarterArm = 0.55228474983079339840;

// The geometry attributes of each shape as GeometryAttributes returns them; polyline and polygon
// share kPoints.
constexpr std::string_view kRect[] = {"x", "y", "width", "height", "rx", "ry"};
constexpr std::string_view kCircle[] = {"cx", "cy", "r"};
constexpr std::string_view kEllipse[] = {"cx", "cy", "rx", "ry"};
constexpr std::string_view kLine[] = {"x1", "y1", "x2", "y2"};
constexpr std::string_view kPoints[] = {"points"};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Each record is filled as {anchor, in, out, 0}. A corner made by Anchor or Line has all three
// points on its anchor, and Curve then moves the previous record's out and the new record's in
// onto the control points.
class Builder {
 public:
  void Anchor(double x, double y) { Add(x, y); }
  // A point equal as floats to the last anchor adds nothing. For example, when a rounded rect's rx
  // is w/2, r - rx equals x + rx, so the top edge collapses and no duplicate anchor is made.
  void Line(double x, double y) {
    if (!AtEnd(x, y)) Add(x, y);
  }
  // Needs a record already present, since it writes back(); every caller starts with Anchor.
  void Curve(double x1, double y1, double x2, double y2, double x, double y) {
    sub_.segments.back().out = OnAnchor(F(x1, y1), sub_.segments.back().anchor);
    sub_.segments.push_back({F(x, y), OnAnchor(F(x2, y2), F(x, y)), F(x, y), 0});
  }
  // Moves the subpath out, so each Builder is finished once.
  Subpath Finish(bool closed) {
    if (closed) CloseSubpath(sub_);
    return std::move(sub_);
  }

 private:
  static RealPoint F(double x, double y) { return {static_cast<float>(x), static_cast<float>(y)}; }
  void Add(double x, double y) { sub_.segments.push_back({F(x, y), F(x, y), F(x, y), 0}); }
  // Exact comparison after rounding to float, the same rounding Add applies.
  bool AtEnd(double x, double y) const {
    RealPoint p = F(x, y);
    return !sub_.segments.empty() && sub_.segments.back().anchor.x == p.x && sub_.segments.back().anchor.y == p.y;
  }
  Subpath sub_;
};

// An ellipse of radii rx, ry about (cx, cy), from (cx + rx, cy) in four
// quarters in the direction of increasing angle.
Subpath Ellipse(double cx, double cy, double rx, double ry) {
  Builder b;
  // The arm lengths of the control points, e.g. rx = 10 gives about 5.52.
  const double kx = kQuarterArm * rx, ky = kQuarterArm * ry;
  b.Anchor(cx + rx, cy);
  b.Curve(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
  b.Curve(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
  b.Curve(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
  // The fourth quarter ends on the starting anchor (cx + rx, cy), and Finish(true) closes it
  // there.
  b.Curve(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
  return b.Finish(true);
}

// Starts just after the top-left corner and runs clockwise on screen, a straight edge then a
// quarter curve at each corner. Callers keep rx ≤ w/2 and ry ≤ h/2, so an edge may shrink to
// nothing but never reverses.
Subpath RoundedRect(double x, double y, double w, double h, double rx, double ry) {
  Builder b;
  const double kx = kQuarterArm * rx, ky = kQuarterArm * ry;
  const double r = x + w, bottom = y + h;
  b.Anchor(x + rx, y);
  b.Line(r - rx, y);
  b.Curve(r - rx + kx, y, r, y + ry - ky, r, y + ry);
  b.Line(r, bottom - ry);
  b.Curve(r, bottom - ry + ky, r - rx + kx, bottom, r - rx, bottom);
  b.Line(x + rx, bottom);
  b.Curve(x + rx - kx, bottom, x, bottom - ry + ky, x, bottom - ry);
  b.Line(x, y + ry);
  b.Curve(x, y + ry - ky, x + rx - kx, y, x + rx, y);
  return b.Finish(true);
}

// A length attribute; `fallback` when absent. False (with `message`) when
// present but not a length we can place.
bool Length(const AttributeLookup& attribute, std::string_view name, double fallback, double& out,
            std::string& message) {
  // Only on failure is `message` written; an absent attribute is not a failure.
  std::optional<std::string> text = attribute(name);
  if (!text) {
    out = fallback;
    return true;
  }
  if (ParseLength(*text, out)) return true;
  message = "its " + std::string(name) + " \"" + *text + "\" is not a length in user units";
  return false;
}

// rx or ry of a rect or ellipse: absent or "auto" gives nothing.
bool Radius(const AttributeLookup& attribute, std::string_view name, std::optional<double>& out,
            std::string& message) {
  std::optional<std::string> text = attribute(name);
  // "auto" is compared after trimming, so " auto " also counts as absent.
  if (!text || Trim(*text) == "auto") {
    out.reset();
    return true;
  }
  double value = 0;
  if (!ParseLength(*text, value)) {
    message = "its " + std::string(name) + " \"" + *text + "\" is not a length in user units";
    return false;
  }
  // Zero passes; the shapes then treat it as square corners or as nothing drawn.
  if (value < 0) {
    message = "its " + std::string(name) + " is negative";
    return false;
  }
  out = value;
  return true;
}

ShapeStatus NegativeSize(std::string_view name, std::string& message) {
  message = "its " + std::string(name) + " is negative";
  return ShapeStatus::kError;
}

ShapeStatus Rect(const AttributeLookup& attribute, std::vector<Subpath>& out, std::string& message) {
  double x, y, w, h;
  std::optional<double> rx, ry;
  // Short-circuits, so `message` names the first attribute that fails.
  if (!Length(attribute, "x", 0, x, message) || !Length(attribute, "y", 0, y, message) ||
      !Length(attribute, "width", 0, w, message) || !Length(attribute, "height", 0, h, message) ||
      !Radius(attribute, "rx", rx, message) || !Radius(attribute, "ry", ry, message)) {
    return ShapeStatus::kError;
  }
  if (w < 0) return NegativeSize("width", message);
  if (h < 0) return NegativeSize("height", message);
  // A zero size is no error: the rect simply draws nothing.
  if (w == 0 || h == 0) return ShapeStatus::kNothing;
  // A missing radius takes the other's value, then each is capped at half the side. For example,
  // rx = 4 with no ry and w = 6 gives 3 and 4.
  double rounding_x = rx ? *rx : ry.value_or(0);
  double rounding_y = ry ? *ry : rx.value_or(0);
  rounding_x = std::min(rounding_x, w / 2);
  rounding_y = std::min(rounding_y, h / 2);
  // Corners are rounded only when both radii are positive; rx = 5, ry = 0 gives square corners.
  if (rounding_x > 0 && rounding_y > 0) {
    out.push_back(RoundedRect(x, y, w, h, rounding_x, rounding_y));
  } else {
    // Four corners from (x, y) along the top edge, down, then left; closing returns to (x, y).
    Builder b;
    b.Anchor(x, y);
    b.Line(x + w, y);
    b.Line(x + w, y + h);
    b.Line(x, y + h);
    out.push_back(b.Finish(true));
  }
  return ShapeStatus::kPath;
}

ShapeStatus Round(std::string_view element, const AttributeLookup& attribute, std::vector<Subpath>& out,
                  std::string& message) {
  double cx, cy;
  if (!Length(attribute, "cx", 0, cx, message) || !Length(attribute, "cy", 0, cy, message)) {
    return ShapeStatus::kError;
  }
  double rx = 0, ry = 0;
  if (element == "circle") {
    // An absent r falls back to 0, which draws nothing.
    if (!Length(attribute, "r", 0, rx, message)) return ShapeStatus::kError;
    if (rx < 0) return NegativeSize("r", message);
    ry = rx;
  } else {
    std::optional<double> ox, oy;
    if (!Radius(attribute, "rx", ox, message) || !Radius(attribute, "ry", oy, message)) {
      return ShapeStatus::kError;
    }
    // The ellipse's radii follow the same auto rules as a rect's.
    rx = ox ? *ox : oy.value_or(0);
    ry = oy ? *oy : ox.value_or(0);
  }
  if (rx == 0 || ry == 0) return ShapeStatus::kNothing;
  out.push_back(Ellipse(cx, cy, rx, ry));
  return ShapeStatus::kPath;
}

ShapeStatus Points(bool closed, const AttributeLookup& attribute, std::vector<Subpath>& out,
                   std::string& message) {
  std::optional<std::string> text = attribute("points");
  // An absent points attribute draws nothing, and so does an empty one, since `any` stays false.
  if (!text) return ShapeStatus::kNothing;
  const char* begin = text->data();
  const char* p = begin;
  const char* end = begin + text->size();
  // Consumes white space, at most one comma, then white space, and reports whether there was a
  // comma.
  auto skip_separator = [&](bool& comma) {
    while (p != end && IsSpace(*p)) ++p;
    comma = p != end && *p == ',';
    if (comma) ++p;
    while (p != end && IsSpace(*p)) ++p;
  };
  bool comma = false;
  skip_separator(comma);
  // A leading comma is refused; p - 1 is the offset of that comma.
  if (comma) {
    message = "its points: expected a number at offset " + std::to_string(p - 1 - begin);
    return ShapeStatus::kError;
  }
  Builder b;
  bool any = false;
  // The loop keeps going after a trailing comma, so a number is still expected after it.
  while (p != end || comma) {
    float xy[2];
    // Both coordinates are scanned even when the text has ended, so an odd count of numbers leaves
    // the last y to be scanned at the end.
    for (float& v : xy) {
      NumberScan scan = ScanFloat(p, end, v);
      if (scan.status != NumberStatus::kOk) {
        message = std::string("its points: expected ") +
                  (scan.status == NumberStatus::kMissing ? "a number" : "a number within the range of a 32-bit float") +
                  " at offset " + std::to_string(p - begin);
        return ShapeStatus::kError;
      }
      p = scan.end;
      skip_separator(comma);
    }
    // Every point is an anchor, repeats included.
    b.Anchor(xy[0], xy[1]);
    any = true;
  }
  if (!any) return ShapeStatus::kNothing;
  out.push_back(b.Finish(closed));
  return ShapeStatus::kPath;
}

}  // namespace

bool IsShape(std::string_view element) { return !GeometryAttributes(element).empty(); }

std::span<const std::string_view> GeometryAttributes(std::string_view element) {
  if (element == "rect") return kRect;
  if (element == "circle") return kCircle;
  if (element == "ellipse") return kEllipse;
  if (element == "line") return kLine;
  if (element == "polyline" || element == "polygon") return kPoints;
  return {};
}

// The unit must follow the number directly, because only the whole text is trimmed: "10 px" is
// refused. Units scale at 96 per inch, so "2in" gives 192. Other units, such as % or em, are
// refused.
bool ParseLength(std::string_view text, double& out) {
  text = Trim(text);
  float value = 0;
  NumberScan scan = ScanFloat(text.data(), text.data() + text.size(), value);
  if (scan.status != NumberStatus::kOk) return false;
  std::string_view unit = text.substr(static_cast<std::size_t>(scan.end - text.data()));
  double scale;
  if (unit.empty() || unit == "px") scale = 1;
  else if (unit == "in") scale = 96;
  else if (unit == "cm") scale = 96 / 2.54;
  else if (unit == "mm") scale = 96 / 25.4;
  else if (unit == "pt") scale = 96.0 / 72;
  else if (unit == "pc") scale = 16;
  else return false;
  out = value * scale;
  return std::isfinite(out);
}

namespace {

// An element that is not one of the six shapes is an error, not an empty result.
ShapeStatus Build(std::string_view element, const AttributeLookup& attribute, std::vector<Subpath>& out,
                  std::string& message) {
  if (element == "rect") return Rect(attribute, out, message);
  if (element == "circle" || element == "ellipse") return Round(element, attribute, out, message);
  if (element == "polyline" || element == "polygon") return Points(element == "polygon", attribute, out, message);
  if (element == "line") {
    double x1, y1, x2, y2;
    if (!Length(attribute, "x1", 0, x1, message) || !Length(attribute, "y1", 0, y1, message) ||
        !Length(attribute, "x2", 0, x2, message) || !Length(attribute, "y2", 0, y2, message)) {
      return ShapeStatus::kError;
    }
    Builder b;
    b.Anchor(x1, y1);
    b.Anchor(x2, y2);  // both ends are anchors, even when they coincide
    out.push_back(b.Finish(false));
    return ShapeStatus::kPath;
  }
  message = "it is not a shape";
  return ShapeStatus::kError;
}

bool Finite(RealPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

// Coordinates are summed in double and then rounded to float. For example, x = 3e38 with width
// 3e38 makes a corner at infinity, so every anchor and direction point is checked, and `out` is
// emptied on failure.
ShapeStatus ShapeToSubpaths(std::string_view element, const AttributeLookup& attribute,
                            std::vector<Subpath>& out, std::string& message) {
  out.clear();
  ShapeStatus status = Build(element, attribute, out, message);
  if (status != ShapeStatus::kPath) return status;
  for (const Subpath& sub : out) {
    for (const SegmentRecord& s : sub.segments) {
      if (!Finite(s.anchor) || !Finite(s.in) || !Finite(s.out)) {
        out.clear();
        message = "its geometry leaves the range of 32-bit floats";
        return ShapeStatus::kError;
      }
    }
  }
  return status;
}

}  // namespace tl::svg
