#include "svg/path_data.h"

#include <cmath>

#include "svg/arc.h"
#include "svg/number.h"

namespace tl::svg {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

bool StartsNumber(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.'; }


bool Same(RealPoint a, RealPoint b) { return a.x == b.x && a.y == b.y; }

// The state of one reading of path data.
class Reader {
 public:
  Reader(std::string_view text, std::vector<Subpath>& out, ParseError& error)
      : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()), out_(out), error_(error) {}

  // Fills `out` with the subpaths of the text; false on bad text.
  bool Run();

 private:
  bool Read();
  bool Fail(const char* where, const char* expected) {
    error_.offset = static_cast<std::size_t>(where - begin_);
    error_.expected = expected;
    return false;
  }
  void SkipSpace() {
    while (p_ != end_ && IsSpace(*p_)) ++p_;
  }
  // Whitespace, at most one comma, whitespace.
  void SkipSeparator() {
    SkipSpace();
    comma_ = p_ != end_ && *p_ == ',';
    if (comma_) {
      ++p_;
      SkipSpace();
    }
  }
  bool Number(double& value) {
    float f = 0;
    NumberScan scan = ScanFloat(p_, end_, f);
    if (scan.status == NumberStatus::kMissing) return Fail(p_, "a number");
    if (scan.status == NumberStatus::kOutOfRange) return Fail(p_, "a number within the range of a 32-bit float");
    p_ = scan.end;
    value = f;
    SkipSeparator();
    return true;
  }
  bool Flag(bool& value) {
    if (p_ == end_ || (*p_ != '0' && *p_ != '1')) return Fail(p_, "a flag (0 or 1)");
    value = *p_++ == '1';
    SkipSeparator();
    return true;
  }
  bool Coordinate(double& x, double& y) { return Number(x) && Number(y); }

  bool Command(char letter);
  // The commands by family, each reading its arguments at the cursor; `at`
  // makes a point absolute.
  Point2 At(bool absolute, double x, double y) const {
    return absolute ? Point2{x, y} : Point2{current_.x + x, current_.y + y};
  }
  bool Straight(char upper, bool absolute);
  bool Cubic(char upper, bool absolute);
  bool Quadratic(char upper, bool absolute);
  bool Arc(bool absolute);

  // Rounds a point to floats; a point beyond their range fails the command.
  RealPoint ToFloat(Point2 p) {
    RealPoint f{static_cast<float>(p.x), static_cast<float>(p.y)};
    if (!std::isfinite(f.x) || !std::isfinite(f.y)) overflow_ = true;
    return f;
  }

  // The subpath being drawn.
  Subpath& Current() { return *drawing_; }
  // A subpath left in `out` by an earlier parse is used again, with its
  // room: parsing one path after another then allocates nothing. Once a
  // subpath, kept out of line so that the commands that draw every segment
  // stay small enough to be inlined.
  [[gnu::noinline]] void StartSubpath(Point2 p) {
    if (used_ == out_.size()) out_.emplace_back();
    drawing_ = &out_[used_++];
    drawing_->segments.clear();
    drawing_->closed = false;
    RealPoint f = ToFloat(p);
    drawing_->segments.push_back({f, f, f, 0});
    start_ = current_ = p;
    open_ = true;
  }
  // Drawing after a close (or at the start, which cannot happen once the
  // first moveto has been read) continues from the closed subpath's start.
  void EnsureOpen() {
    if (!open_) StartSubpath(start_);
  }
  void LineTo(Point2 p) {
    EnsureOpen();
    RealPoint f = ToFloat(p);
    Current().segments.push_back({f, f, f, 0});
    current_ = p;
  }
  void CurveTo(Point2 c1, Point2 c2, Point2 p) {
    EnsureOpen();
    auto& segments = Current().segments;
    segments.back().out = OnAnchor(ToFloat(c1), segments.back().anchor);
    RealPoint f = ToFloat(p);
    segments.push_back({f, OnAnchor(ToFloat(c2), f), f, 0});
    current_ = p;
  }
  void Close() {
    if (!open_) return;  // "Z Z" closes nothing new
    CloseSubpath(Current());
    current_ = start_;
    open_ = false;
  }

  const char* begin_;
  const char* p_;
  const char* end_;
  std::vector<Subpath>& out_;
  std::size_t used_ = 0;  // subpaths of out_ this parse has drawn
  Subpath* drawing_ = nullptr;  // the last of them
  ParseError& error_;

  Point2 current_;
  Point2 start_;
  bool open_ = false;
  // Second control point of the last cubic and control point of the last
  // quadratic, for S and T; valid only right after such a command.
  Point2 last_cubic_;
  Point2 last_quad_;
  char previous_ = 0;  // upper-case letter of the previous command
  bool comma_ = false;  // the last separator held a comma
  bool overflow_ = false;
  std::vector<CubicPiece> arc_;
};

bool Reader::Run() {
  const bool read = Read();
  out_.resize(used_);
  return read;
}

bool Reader::Read() {
  SkipSpace();
  if (p_ == end_) return true;
  if (*p_ != 'M' && *p_ != 'm') return Fail(p_, "a moveto command (M or m) to start the path data");
  while (p_ != end_) {
    char letter = *p_;
    const char* at = p_;
    ++p_;
    SkipSpace();
    bool absolute = letter >= 'A' && letter <= 'Z';
    char upper = absolute ? letter : static_cast<char>(letter - 'a' + 'A');
    switch (upper) {
      case 'M': case 'L': case 'H': case 'V': case 'C': case 'S': case 'Q': case 'T': case 'A': case 'Z':
        break;
      default:
        return Fail(at, "a command letter");
    }
    if (upper == 'Z') {
      Close();
      previous_ = 'Z';
      continue;
    }
    // One group of arguments, then more groups while numbers follow; a comma
    // after a group promises another.
    for (bool first = true;; first = false) {
      const char* group = p_;
      if (!Command(first ? letter : (upper == 'M' ? (absolute ? 'L' : 'l') : letter))) return false;
      if (overflow_) return Fail(first ? at : group, "a segment whose points stay within the range of 32-bit floats");
      if (comma_) continue;
      if (p_ == end_ || !StartsNumber(*p_)) break;
    }
  }
  return true;
}

bool Reader::Command(char letter) {
  const bool absolute = letter >= 'A' && letter <= 'Z';
  const char upper = absolute ? letter : static_cast<char>(letter - 'a' + 'A');
  bool read = false;
  switch (upper) {
    case 'M':
    case 'L':
    case 'H':
    case 'V':
      read = Straight(upper, absolute);
      break;
    case 'C':
    case 'S':
      read = Cubic(upper, absolute);
      break;
    case 'Q':
    case 'T':
      read = Quadratic(upper, absolute);
      break;
    case 'A':
      read = Arc(absolute);
      break;
  }
  if (!read) return false;
  previous_ = upper;
  return true;
}

// Absolute coordinates are taken as written (adding them to a zero origin
// would turn -0 into 0).
bool Reader::Straight(char upper, bool absolute) {
  double x = 0, y = 0;
  switch (upper) {
    case 'M':
      if (!Coordinate(x, y)) return false;
      // The first moveto of the data is absolute even when written 'm'.
      StartSubpath(used_ == 0 ? Point2{x, y} : At(absolute, x, y));
      return true;
    case 'L':
      if (!Coordinate(x, y)) return false;
      LineTo(At(absolute, x, y));
      return true;
    case 'H':
      if (!Number(x)) return false;
      LineTo({absolute ? x : current_.x + x, current_.y});
      return true;
    default:  // 'V'
      if (!Number(y)) return false;
      LineTo({current_.x, absolute ? y : current_.y + y});
      return true;
  }
}

bool Reader::Cubic(char upper, bool absolute) {
  double x = 0, y = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  if (upper == 'C') {
    if (!Coordinate(x1, y1) || !Coordinate(x2, y2) || !Coordinate(x, y)) return false;
    last_cubic_ = At(absolute, x2, y2);
    CurveTo(At(absolute, x1, y1), last_cubic_, At(absolute, x, y));
    return true;
  }
  // 'S': the first control mirrors the last cubic's second one.
  if (!Coordinate(x2, y2) || !Coordinate(x, y)) return false;
  Point2 c1 = current_;
  if (previous_ == 'C' || previous_ == 'S') c1 = {2 * current_.x - last_cubic_.x, 2 * current_.y - last_cubic_.y};
  last_cubic_ = At(absolute, x2, y2);
  CurveTo(c1, last_cubic_, At(absolute, x, y));
  return true;
}

bool Reader::Quadratic(char upper, bool absolute) {
  double x = 0, y = 0, x1 = 0, y1 = 0;
  Point2 control = current_;
  if (upper == 'Q') {
    if (!Coordinate(x1, y1)) return false;
    control = At(absolute, x1, y1);
  } else if (previous_ == 'Q' || previous_ == 'T') {
    control = {2 * current_.x - last_quad_.x, 2 * current_.y - last_quad_.y};
  }
  if (!Coordinate(x, y)) return false;
  Point2 from = current_;
  Point2 to = At(absolute, x, y);
  last_quad_ = control;
  // A quadratic is exactly the cubic whose controls lie two thirds of
  // the way from each end to the quadratic's control point.
  CurveTo({from.x + 2.0 / 3.0 * (control.x - from.x), from.y + 2.0 / 3.0 * (control.y - from.y)},
          {to.x + 2.0 / 3.0 * (control.x - to.x), to.y + 2.0 / 3.0 * (control.y - to.y)}, to);
  return true;
}

bool Reader::Arc(bool absolute) {
  double rx = 0, ry = 0, rotation = 0, x = 0, y = 0;
  bool large = false, sweep = false;
  if (!Number(rx) || !Number(ry) || !Number(rotation) || !Flag(large) || !Flag(sweep) || !Coordinate(x, y)) {
    return false;
  }
  Point2 to = At(absolute, x, y);
  arc_.clear();
  if (!ArcToCubics(current_, rx, ry, rotation, large, sweep, to, arc_)) {
    LineTo(to);
  } else if (arc_.empty()) {
    EnsureOpen();  // end point on the start point: the arc draws nothing
  } else {
    for (const CubicPiece& piece : arc_) CurveTo(piece.c1, piece.c2, piece.end);
  }
  return true;
}

void AppendPoint(std::string& out, RealPoint p) {
  char buffer[2 * kMaxFloatText + 2];
  char* q = FormatFloat(buffer, p.x);
  *q++ = ' ';
  q = FormatFloat(q, p.y);
  out.append(buffer, q);
}

bool Finite(RealPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

bool IsStraight(const SegmentRecord& from, const SegmentRecord& to) {
  return Same(from.out, from.anchor) && Same(to.in, to.anchor);
}

void AppendSegment(std::string& out, const SegmentRecord& from, const SegmentRecord& to) {
  if (IsStraight(from, to)) {
    out += " L";
    AppendPoint(out, to.anchor);
    return;
  }
  out += " C";
  AppendPoint(out, from.out);
  out += ' ';
  AppendPoint(out, to.in);
  out += ' ';
  AppendPoint(out, to.anchor);
}

}  // namespace

void CloseSubpath(Subpath& sub) {
  sub.closed = true;
  // While the closing segment is a straight one of no length, its last
  // anchor is a copy of the first: drop it, and let the segment that arrived
  // there arrive at the first anchor. Repeating this keeps printing and
  // reading again from finding another copy to merge.
  auto& segments = sub.segments;
  while (segments.size() > 1) {
    const SegmentRecord& last = segments.back();
    SegmentRecord& first = segments.front();
    if (!Same(last.anchor, first.anchor) || !Same(last.out, last.anchor) || !Same(first.in, first.anchor)) break;
    first.in = Same(last.in, last.anchor) ? first.anchor : last.in;
    segments.pop_back();
  }
}

bool SamePoints(const std::vector<Subpath>& a, const std::vector<Subpath>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].closed != b[i].closed || a[i].segments.size() != b[i].segments.size()) return false;
    for (std::size_t j = 0; j < a[i].segments.size(); ++j) {
      const SegmentRecord& r = a[i].segments[j];
      const SegmentRecord& q = b[i].segments[j];
      if (!SameBits(r.anchor, q.anchor) || !SameBits(r.in, q.in) || !SameBits(r.out, q.out)) return false;
    }
  }
  return true;
}

bool ParsePathData(std::string_view text, std::vector<Subpath>& out, ParseError& error) {
  return Reader(text, out, error).Run();
}

bool PrintPathData(const std::vector<Subpath>& subpaths, std::string& out) {
  for (const Subpath& sub : subpaths) {
    for (const SegmentRecord& s : sub.segments) {
      if (!Finite(s.anchor) || !Finite(s.in) || !Finite(s.out)) return false;
    }
  }
  const std::size_t start = out.size();
  std::size_t records = 0;
  for (const Subpath& sub : subpaths) records += sub.segments.size();
  out.reserve(start + records * 24);  // about one short "L x y" per anchor
  for (const Subpath& sub : subpaths) {
    const auto& segments = sub.segments;
    if (segments.empty()) continue;
    if (out.size() != start) out += ' ';
    out += 'M';
    AppendPoint(out, segments.front().anchor);
    for (std::size_t i = 1; i < segments.size(); ++i) AppendSegment(out, segments[i - 1], segments[i]);
    if (sub.closed) {
      // Z draws a straight closing segment; a curved one is written out
      // first (on a single anchor it is a loop from the anchor to itself).
      const SegmentRecord& last = segments.back();
      const SegmentRecord& first = segments.front();
      if (!IsStraight(last, first)) AppendSegment(out, last, first);
      out += " Z";
    }
  }
  return true;
}

}  // namespace tl::svg
