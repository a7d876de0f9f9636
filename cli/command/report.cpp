/*
 * Measures how a run changed each straightened path and formats the figures as a table or as JSON.
 * RunAxis picks the angle that segments are judged against: 0, the constrain angle, or the
 * dominant axis read from a path's tag and refined on the segments that lie close to it.
 * MeasureRun compares each path's segments as parsed from the drawing with the host's current
 * ones, builds a row per path and a total, and counts joins when given them. The FormatText and
 * FormatJson overloads render one RunReport, or one per object of --each.
 */
#include "command/report.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "command/options.h"
#include "host/document/document.h"
#include "svg/axis_frame.h"
#include "tidyline/plugin_names.h"

namespace tl::cli {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;
// Segments within this many degrees of the tagged dominant axis count as put
// on it by the filter; the tag's four decimals of radians are closer than this.
constexpr double kTaggedAxisSpread = 0.02;

// Exact comparison: a handle counts only when it sits on its anchor to the last bit.
bool SameBits(tl::RealPoint a, tl::RealPoint b) { return a.x == b.x && a.y == b.y; }

// A segment is straight when the start's out handle and the end's in handle both sit on their
// anchors; curves are left out of the angle figures.
bool IsStraight(const tl::SegmentRecord& from, const tl::SegmentRecord& to) {
  return SameBits(from.out, from.anchor) && SameBits(to.in, to.anchor);
}

// Keeps the larger angle; an absent angle never replaces one already held.
void Worse(std::optional<double>& worst, std::optional<double> angle) {
  if (angle && (!worst || *angle > *worst)) worst = angle;
}

// A segment farther than this from every axis is a diagonal that the filter
// leaves alone on purpose (a door leaf, a chamfer), not a crooked line.
constexpr double kSnapRange = 22.5;

void WorseNearAxis(std::optional<double>& worst, std::optional<double> angle) {
  if (angle && *angle < kSnapRange) Worse(worst, angle);
}

// Text of a number: at most `decimals` decimals, trailing zeros dropped.
std::string Number(double value, int decimals) {
  // For example, 1.25 with 4 decimals formats as "1.2500" and becomes "1.25", and 2 gives
  // "2.0000", then "2.", then "2".
  std::string text = fmt::format("{:.{}f}", value, decimals);
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  // A small negative value such as -0.00001 rounds to "-0.0000" and trims to "-0", which is shown
  // as "0".
  return text == "-0" ? "0" : text;
}

std::string Angle(const std::optional<double>& angle) { return angle ? Number(*angle, 3) + "°" : "-"; }

std::string Label(const PathReport& path) {
  std::string label = path.id.empty() ? fmt::format("<{}> line {}", path.element, path.line) : path.id;
  if (path.subpath) label += fmt::format(" [{}]", *path.subpath);
  return label;
}

nlohmann::ordered_json Figures(const PathReport& path) {
  nlohmann::ordered_json figures;
  figures["anchors"] = path.anchors;
  figures["segments"] = path.segments;
  figures["snapped"] = path.snapped;
  figures["largest_move"] = path.largest_move;
  // JSON null when no straight segment lay within kSnapRange of an axis.
  figures["worst_angle_before"] = path.worst_before ? nlohmann::ordered_json(*path.worst_before) : nullptr;
  figures["worst_angle_after"] = path.worst_after ? nlohmann::ordered_json(*path.worst_after) : nullptr;
  return figures;
}

nlohmann::ordered_json Figures(const PathReport& path, bool joins) {
  nlohmann::ordered_json figures = Figures(path);
  // The join fields appear only when joins were counted, in rows and total alike.
  if (joins) {
    figures["joins_found"] = path.joins_found;
    figures["joins_kept"] = path.joins_kept;
    figures["snaps_let_go"] = path.snaps_let_go;
  }
  return figures;
}

}  // namespace

// fmod keeps the sign, so a negative remainder is lifted into [0, 90) before folding to 0..45. For
// example, direction -170° against axis 30° gives -200, then -20, then 70, and min(70, 20) is 20.
std::optional<double> MissAngle(tl::RealPoint a, tl::RealPoint b, double axis_degrees) {
  const double dx = double{b.x} - a.x;
  const double dy = double{b.y} - a.y;
  // A zero-length line has no direction, and Worse ignores the nullopt.
  if (dx == 0 && dy == 0) return std::nullopt;
  double turn = std::fmod(maths::Atan2(dy, dx) / kDegree - axis_degrees, 90.0);
  if (turn < 0) turn += 90.0;
  return std::min(turn, 90.0 - turn);
}

// fmod gives (-90, 90), folded to (-45, 45]. For example, direction 88° against axis 0 gives -2,
// and -46° gives 44.
double AxisOffset(double dx, double dy, double axis_degrees) {
  double offset = std::fmod(maths::Atan2(dy, dx) / kDegree - axis_degrees, 90.0);
  if (offset > 45) offset -= 90;
  if (offset <= -45) offset += 90;
  return offset;
}

double RunAxis(std::int16_t mode, double constrain_angle, std::span<const BoundPath> paths) {
  // The plug-in reads the constrain angle as a 32-bit float.
  if (mode == tl::kModeConstrainAngle) return static_cast<float>(constrain_angle);
  // Every mode but constrain angle and dominant axis is measured against the page's axes.
  if (mode != tl::kModeDominantAxis) return 0;
  double tagged = 0;
  bool found = false;
  // The first path whose tag parses in full gives the angle; empty or malformed tags are skipped.
  for (const BoundPath& path : paths) {
    const std::string tag = AxisTag(path);
    if (tag.empty()) continue;
    double radians = 0;
    const auto [end, error] = numbers::FromChars(tag.data(), tag.data() + tag.size(), radians);
    if (error != std::errc{} || end != tag.data() + tag.size()) continue;
    tagged = radians / kDegree;
    found = true;
    break;
  }
  // With no readable tag the page's axes are used.
  if (!found) return 0;
  // The tag holds four decimals of radians; the segments that the filter put
  // on the axis show it to the last bit. Their length-weighted mean offset
  // from the tagged angle gives it back.
  double weighted = 0;
  double weights = 0;
  for (const BoundPath& path : paths) {
    if (!WasStraightened(path)) continue;
    const auto after = host::PathSegments(path.art);
    ForEachSegment(after.size(), host::IsClosed(path.art), [&](std::size_t i, std::size_t j) {
      const double dx = double{after[j].anchor.x} - after[i].anchor.x;
      const double dy = double{after[j].anchor.y} - after[i].anchor.y;
      const double length = maths::Hypot(dx, dy);
      // A zero-length segment has no direction and would add nothing to the weights.
      if (length == 0) return;
      const double offset = AxisOffset(dx, dy, tagged);
      // Only segments within 0.02° of the tagged axis count, so diagonals and lines the filter did
      // not move do not pull the mean. For example, lengths 10 and 30 with offsets 0.004 and 0.008
      // give (0.04 + 0.24) / 40 = 0.007 added to the tagged angle.
      if (std::fabs(offset) < kTaggedAxisSpread) {
        weighted += offset * length;
        weights += length;
      }
    });
  }
  // When no segment lies close enough, the tagged angle stands unrefined.
  return weights > 0 ? tagged + weighted / weights : tagged;
}

namespace {

// The figures of one straightened path, from its segments as read and as the
// run left them.
PathReport MeasurePath(const BoundPath& path, double axis_degrees, const svg::AxisFrame& frame,
                       const svg::Drawing& drawing) {
  // `before` is the segment list parsed from the file; `after` is what the host holds now.
  const auto& before = path.node->segments;
  const auto after = host::PathSegments(path.art);
  PathReport line;
  const svg::ArtNode& owner = drawing.OwnerOf(*path.node);
  line.id = drawing.IdOf(owner);
  line.element = std::string(owner.element());
  const svg::Location where = drawing.Locate(owner);
  line.line = where.line;
  line.column = where.column;
  // A subpath number is given only when the path is a member inside another element.
  if (&owner != path.node) line.subpath = drawing.SubpathNumber(*path.node);
  line.anchors = after.size();
  // The before angles use the parsed closedness and the after angles the host's, since the run may
  // change the anchor count.
  ForEachSegment(before.size(), path.node->closed, [&](std::size_t i, std::size_t j) {
    if (IsStraight(before[i], before[j]))
      WorseNearAxis(line.worst_before, MissAngle(before[i].anchor, before[j].anchor, axis_degrees));
  });
  ForEachSegment(after.size(), host::IsClosed(path.art), [&](std::size_t i, std::size_t j) {
    // segments counts every segment, curved ones included.
    ++line.segments;
    if (IsStraight(after[i], after[j]))
      WorseNearAxis(line.worst_after, MissAngle(after[i].anchor, after[j].anchor, axis_degrees));
    // Only indices present in both lists are compared, and a segment counts as snapped when it is
    // on an axis of the frame now but was not before.
    if (i < before.size() && j < before.size() && svg::OnAxis(after[i].anchor, after[j].anchor, frame) &&
        !svg::OnAxis(before[i].anchor, before[j].anchor, frame))
      ++line.snapped;
  });
  const std::size_t shared = std::min(before.size(), after.size());
  // Anchors are paired by index over the shorter list; anchors added or removed are not measured.
  for (std::size_t i = 0; i < shared; ++i) {
    const double move = maths::Hypot(double{after[i].anchor.x} - before[i].anchor.x,
                                   double{after[i].anchor.y} - before[i].anchor.y);
    line.largest_move = std::max(line.largest_move, move);
  }
  return line;
}

// Counts add up and the largest values take the maximum; joins are left to CountJoins, so a join
// between two paths is not counted twice.
void AddToTotal(PathReport& total, const PathReport& line) {
  total.anchors += line.anchors;
  total.segments += line.segments;
  total.snapped += line.snapped;
  total.largest_move = std::max(total.largest_move, line.largest_move);
  Worse(total.worst_before, line.worst_before);
  Worse(total.worst_after, line.worst_after);
}

// The joins `path` takes part in, found and kept.
void CountPathJoins(PathReport& line, const svg::ArtNode* path, const JoinsOutcome& joins) {
  for (const JoinRecord& join : joins.joins) {
    // A join between this path and another counts in both rows.
    if (join.a != path && join.b != path) continue;
    ++line.joins_found;
    line.joins_kept += join.kept ? 1 : 0;
  }
  if (const auto let_go = joins.snaps_let_go.find(path); let_go != joins.snaps_let_go.end())
    line.snaps_let_go = let_go->second;
}

// The joins that any of `paths` takes part in, each once.
void CountJoins(PathReport& total, std::span<const BoundPath> paths, const JoinsOutcome& joins) {
  std::unordered_set<const svg::ArtNode*> nodes;
  for (const BoundPath& path : paths) nodes.insert(path.node);
  for (const JoinRecord& join : joins.joins) {
    // Each join is counted once, even when both its ends are among the paths.
    if (!nodes.contains(join.a) && !nodes.contains(join.b)) continue;
    ++total.joins_found;
    total.joins_kept += join.kept ? 1 : 0;
  }
  // Every path in `paths` counts here, straightened or not, unlike the rows MeasureRun builds.
  for (const auto& [node, count] : joins.snaps_let_go)
    if (nodes.contains(node)) total.snaps_let_go += count;
}

}  // namespace

RunReport MeasureRun(std::int16_t mode, double axis_degrees, int passes, std::span<const BoundPath> paths,
                     const svg::Drawing& drawing, const JoinsOutcome* joins) {
  RunReport report;
  report.mode = mode;
  report.axis_degrees = axis_degrees;
  report.passes = passes;
  // One frame, turned by the run's axis, serves every path.
  const svg::AxisFrame frame = svg::AxisFrame::Turned(axis_degrees);
  for (const BoundPath& path : paths) {
    // Paths the filter did not straighten get no row and add nothing to the total.
    if (!WasStraightened(path)) continue;
    PathReport line = MeasurePath(path, axis_degrees, frame, drawing);
    AddToTotal(report.total, line);
    // Joins are counted after AddToTotal, so the total's join figures come only from CountJoins.
    if (joins != nullptr) CountPathJoins(line, path.node, *joins);
    report.paths.push_back(std::move(line));
  }
  if (joins != nullptr) {
    report.joins = true;
    CountJoins(report.total, paths, *joins);
  }
  return report;
}

std::string FormatText(const RunReport& report) {
  // The label column is at least 5 wide, the width of the "path" heading.
  std::size_t width = 5;
  for (const PathReport& path : report.paths) width = std::max(width, Label(path).size());
  // "total, 1 path" or "total, 3 paths".
  const std::string total_label = fmt::format("total, {} path{}", report.paths.size(), report.paths.size() == 1 ? "" : "s");
  width = std::max(width, total_label.size());

  std::string text = fmt::format("{:<{}}  {:>8}  {:>7}  {:>12}  {:>22}", "path", width, "segments", "snapped",
                                 "largest move", "worst angle before→after");
  // With --keep-joins: "kept/found" joins, after the angles.
  text += report.joins ? "  joins kept\n" : "\n";
  auto row = [&](const std::string& label, const PathReport& path) {
    // The before angle is right-aligned in 13 columns so that the arrows line up down the table.
    const std::string angles = fmt::format("{:>13} → {}", Angle(path.worst_before), Angle(path.worst_after));
    text += fmt::format("{:<{}}  {:>8}  {:>7}  {:>12}  {}", label, width, path.segments, path.snapped,
                        Number(path.largest_move, 4), angles);
    if (report.joins)
      text += fmt::format("{:>{}}", fmt::format("{}/{}", path.joins_kept, path.joins_found),
                          std::max<std::size_t>(2, 30 - std::min<std::size_t>(28, angles.size())));
    text += "\n";
  };
  for (const PathReport& path : report.paths) row(Label(path), path);
  // The total row uses the same layout as the path rows.
  row(total_label, report.total);
  // For example "mode <name>, axis 12.5°, 2 passes"; the axis is trimmed by Number to at most 4
  // decimals.
  text += fmt::format("mode {}, axis {}°, {} pass{}\n", ModeName(report.mode), Number(report.axis_degrees, 4),
                      report.passes, report.passes == 1 ? "" : "es");
  // MeasureRun leaves left_out at 0, so this line appears only when it was filled in afterwards.
  if (report.left_out > 0)
    text += fmt::format("{} element{} hidden or in a locked layer left out of the selection\n", report.left_out,
                        report.left_out == 1 ? "" : "s");
  return text;
}

namespace {

nlohmann::ordered_json ToJson(const RunReport& report) {
  nlohmann::ordered_json json;
  json["mode"] = ModeName(report.mode);
  json["axis_degrees"] = report.axis_degrees;
  json["passes"] = report.passes;
  json["left_out"] = report.left_out;
  json["paths"] = nlohmann::ordered_json::array();
  for (const PathReport& path : report.paths) {
    nlohmann::ordered_json entry;
    // A missing id is JSON null rather than an empty string.
    entry["id"] = path.id.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(path.id);
    entry["element"] = path.element;
    entry["line"] = path.line;
    entry["column"] = path.column;
    entry["subpath"] = path.subpath ? nlohmann::ordered_json(*path.subpath) : nullptr;
    // ordered_json keeps insertion order, so the location keys come before the figures.
    entry.update(Figures(path, report.joins));
    json["paths"].push_back(std::move(entry));
  }
  nlohmann::ordered_json total = Figures(report.total, report.joins);
  // The total gets the number of path rows as well.
  total["paths"] = report.paths.size();
  json["total"] = std::move(total);
  return json;
}

// Invalid UTF-8 in an id is replaced rather than refused: the report must
// never fail after the file was written.
std::string Dump(const nlohmann::ordered_json& json) {
  return json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace

std::string FormatJson(const RunReport& report) { return Dump(ToJson(report)); }

std::string FormatText(std::span<const ObjectReport> objects) {
  std::string text;
  for (const ObjectReport& object : objects) {
    // A blank line between objects.
    if (!text.empty()) text += "\n";
    text += "object " + object.object + "\n" + FormatText(object.run);
  }
  return text;
}

std::string FormatJson(std::span<const ObjectReport> objects) {
  nlohmann::ordered_json json;
  json["objects"] = nlohmann::ordered_json::array();
  for (const ObjectReport& object : objects) {
    nlohmann::ordered_json entry;
    entry["object"] = object.object;
    // The object's name comes first, then the same keys as FormatJson gives.
    entry.update(ToJson(object.run));
    json["objects"].push_back(std::move(entry));
  }
  return Dump(json);
}

}  // namespace tl::cli
