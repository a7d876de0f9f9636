/*
 * Parses the SVG transform attribute and the CSS transform property into one Affine each. Both
 * walk the text with a Cursor and look each function name up in a table of argument counts (for
 * CSS, also the argument kind). They scan numbers as 32-bit floats and compose the functions'
 * matrices in reading order with Then. BuildCss handles the CSS-only functions and passes the rest
 * to Build, so both parsers agree on their common functions. On an error, the Cursor records the
 * offset and what was expected there, and `out` is left unwritten.
 */
#include "svg/transform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "svg/number.h"
#include "maths/maths.h"

namespace tl::svg {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A reader's place in transform text, and where the text first goes wrong.
struct Cursor {
  const char* begin;
  const char* p;
  const char* end;
  ParseError& error;

  Cursor(std::string_view text, ParseError& error_out)
      : begin(text.data()), p(text.data()), end(text.data() + text.size()), error(error_out) {}
  bool Fail(const char* where, const char* expected) {
    error.offset = static_cast<std::size_t>(where - begin);
    error.expected = expected;
    return false;
  }
  void SkipSpace() {
    while (p != end && IsSpace(*p)) ++p;
  }
  // The run of letters here: a function's name or a unit.
  std::string_view Letters() {
    const char* start = p;
    while (p != end && IsLetter(*p)) ++p;
    return {start, static_cast<std::size_t>(p - start)};
  }
};

// min_args..max_args is the allowed range of argument counts. Scanning stops at the larger of
// max_args and alt_args, which must fit the six slots of the values buffer.
struct Function {
  std::string_view name;
  int min_args;
  int max_args;
  int alt_args;  // a second count that is also allowed, 0 when none
};

// rotate takes an angle, or an angle and a centre (not two numbers).
constexpr Function kFunctions[] = {
    {"matrix", 6, 6, 0}, {"translate", 1, 2, 0}, {"scale", 1, 2, 0},
    {"rotate", 1, 1, 3}, {"skewX", 1, 1, 0},     {"skewY", 1, 1, 0},
};

double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// A missing second value defaults as in SVG: translate's y to 0, and scale's y to its x. For
// example, scale(2) gives {2,0,0,2,0,0}.
Affine Build(std::string_view name, const double* v, int n) {
  if (name == "matrix") return {v[0], v[1], v[2], v[3], v[4], v[5]};
  if (name == "translate") return {1, 0, 0, 1, v[0], n > 1 ? v[1] : 0};
  if (name == "scale") return {v[0], 0, 0, n > 1 ? v[1] : v[0], 0, 0};
  if (name == "skewX") return {1, 0, maths::Tan(Radians(v[0])), 1, 0, 0};
  if (name == "skewY") return {1, maths::Tan(Radians(v[0])), 0, 1, 0, 0};
  // rotate: exact for multiples of 90 degrees, so that a quarter turn keeps
  // horizontal lines exactly vertical.
  double turn = std::fmod(v[0], 360.0);
  // fmod keeps the angle's sign, so 450 becomes 90 and -90 stays -90. That is why each exact case
  // lists both a positive and a negative form.
  double c, s;
  if (turn == 0) { c = 1; s = 0; }
  else if (turn == 90 || turn == -270) { c = 0; s = 1; }
  else if (turn == 180 || turn == -180) { c = -1; s = 0; }
  else if (turn == 270 || turn == -90) { c = 0; s = -1; }
  else { c = maths::Cos(Radians(turn)); s = maths::Sin(Radians(turn)); }
  Affine rotation{c, s, -s, c, 0, 0};
  if (n == 3) {
    // translate(cx cy) rotate(a) translate(-cx -cy)
    Affine to{1, 0, 0, 1, v[1], v[2]};
    Affine back{1, 0, 0, 1, -v[1], -v[2]};
    return to.Then(rotation).Then(back);
  }
  return rotation;
}

}  // namespace

// Between functions there may be whitespace, one comma, or nothing at all, and whitespace may
// stand before '('. Names match exactly, case included. Empty or all-whitespace text never enters
// the loop and yields the default Affine.
bool ParseTransform(std::string_view text, Affine& out, ParseError& error) {
  Cursor c(text, error);
  const char*& p = c.p;
  const char* const end = c.end;
  Affine total;
  c.SkipSpace();
  bool need_function = false;  // a comma between functions promises another
  while (p != end) {
    const char* name_start = p;
    const std::string_view name = c.Letters();
    const Function* function = nullptr;
    for (const Function& f : kFunctions) {
      if (f.name == name) function = &f;
    }
    // An empty run of letters, as when the text starts with a digit, also fails here.
    if (function == nullptr) {
      return c.Fail(name_start, "a transform function (matrix, translate, scale, rotate, skewX or skewY)");
    }
    c.SkipSpace();
    if (p == end || *p != '(') return c.Fail(p, "'('");
    ++p;
    c.SkipSpace();
    double values[6];
    int count = 0;
    while (p != end && *p != ')') {
      // With 6 for matrix and 3 for rotate, a seventh number never reaches values.
      if (count == std::max(function->max_args, function->alt_args)) return c.Fail(p, "')'");
      float value = 0;
      NumberScan scan = ScanFloat(p, end, value);
      if (scan.status == NumberStatus::kMissing) return c.Fail(p, "a number");
      if (scan.status == NumberStatus::kOutOfRange) return c.Fail(p, "a number within the range of a 32-bit float");
      values[count++] = value;
      p = scan.end;
      c.SkipSpace();
      if (p != end && *p == ',') {
        ++p;
        c.SkipSpace();
        // A comma promises another number, so "1,)" fails here.
        if (p == end || *p == ')') return c.Fail(p, "a number");
      }
    }
    // The text ended inside the parentheses. If no number was read, a number is what is missing;
    // otherwise it is the ')'.
    if (p == end) return c.Fail(p, count == 0 ? "a number" : "')'");
    // rotate(45 10) has two values, which is neither within 1..1 nor the alternative 3, so it
    // fails at the function's name.
    bool count_ok = (count >= function->min_args && count <= function->max_args) ||
                    (function->alt_args != 0 && count == function->alt_args);
    if (!count_ok) {
      return c.Fail(name_start, name == "matrix"   ? "matrix with 6 numbers"
                              : name == "rotate" ? "rotate with an angle, or an angle and a centre x y"
                              : name == "translate" || name == "scale" ? "1 or 2 numbers in the parentheses"
                                                                       : "1 number in the parentheses");
    }
    ++p;  // ')'
    total = total.Then(Build(name, values, count));
    c.SkipSpace();
    need_function = false;
    if (p != end && *p == ',') {
      ++p;
      c.SkipSpace();
      need_function = true;
    }
  }
  // A comma after the last function promised another one.
  if (need_function) return c.Fail(p, "a transform function (matrix, translate, scale, rotate, skewX or skewY)");
  out = total;
  return true;
}

namespace {

// What a CSS argument must carry: no unit for kNumber, px for kLength, an angle unit for kAngle. A
// bare 0 passes as a length or an angle.
enum class Argument { kNumber, kLength, kAngle };

struct CssFunction {
  std::string_view name;
  Argument kind;
  int min_args;
  int max_args;
};

constexpr CssFunction kCssFunctions[] = {
    {"matrix", Argument::kNumber, 6, 6},     {"translate", Argument::kLength, 1, 2},
    {"translateX", Argument::kLength, 1, 1}, {"translateY", Argument::kLength, 1, 1},
    {"scale", Argument::kNumber, 1, 2},      {"scaleX", Argument::kNumber, 1, 1},
    {"scaleY", Argument::kNumber, 1, 1},     {"rotate", Argument::kAngle, 1, 1},
    {"skew", Argument::kAngle, 1, 2},        {"skewX", Argument::kAngle, 1, 1},
    {"skewY", Argument::kAngle, 1, 1},
};

// An angle in degrees from its unit; nothing for a unit that is no angle's.
bool AngleInDegrees(double value, std::string_view unit, double& degrees) {
  // grad is a 400th of a turn, so 100grad is 90 degrees, and so is 0.25turn.
  if (unit == "deg") degrees = value;
  else if (unit == "rad") degrees = value * 180.0 / std::numbers::pi;
  else if (unit == "turn") degrees = value * 360.0;
  else if (unit == "grad") degrees = value * 0.9;
  else if (unit.empty() && value == 0) degrees = 0;
  else return false;
  return true;
}

// v already holds degrees for angle functions and px for lengths. skew(a b) puts tan(a) in the
// third entry and tan(b) in the second, as skewX and skewY do; with one value the second entry is
// 0.
Affine BuildCss(std::string_view name, const double* v, int n) {
  if (name == "translateX") return {1, 0, 0, 1, v[0], 0};
  if (name == "translateY") return {1, 0, 0, 1, 0, v[0]};
  if (name == "scaleX") return {v[0], 0, 0, 1, 0, 0};
  if (name == "scaleY") return {1, 0, 0, v[0], 0, 0};
  if (name == "skew") return {1, n > 1 ? maths::Tan(Radians(v[1])) : 0, maths::Tan(Radians(v[0])), 1, 0, 0};
  return Build(name, v, n);  // matrix, translate, scale, rotate, skewX, skewY as in SVG
}

}  // namespace

// Unlike ParseTransform, a name must touch its '(', arguments need commas between them, and text
// with no function fails.
bool ParseCssTransform(std::string_view text, Affine& out, ParseError& error) {
  Cursor c(text, error);
  const char*& p = c.p;
  const char* const end = c.end;
  c.SkipSpace();
  // Any text starting with none takes this path, so "nonex" fails with "nothing after none".
  if (std::string_view(p, static_cast<std::size_t>(end - p)).starts_with("none")) {
    p += 4;
    c.SkipSpace();
    if (p != end) return c.Fail(p, "nothing after none");
    out = Affine{};
    return true;
  }
  Affine total;
  bool any = false;
  while (p != end) {
    const char* name_start = p;
    const std::string_view name = c.Letters();
    const CssFunction* function = nullptr;
    for (const CssFunction& f : kCssFunctions) {
      if (f.name == name) function = &f;
    }
    if (function == nullptr || p == end || *p != '(') return c.Fail(name_start, "a CSS transform function");
    ++p;
    double values[6];
    int count = 0;
    for (;;) {
      c.SkipSpace();
      // Checked before each number, so one value beyond max_args fails here. Empty parentheses
      // fail at the scan below, which wants a number.
      if (count == function->max_args) return c.Fail(p, "')'");
      float value = 0;
      NumberScan scan = ScanFloat(p, end, value);
      if (scan.status == NumberStatus::kMissing) return c.Fail(p, "a number");
      if (scan.status == NumberStatus::kOutOfRange) return c.Fail(p, "a number within the range of a 32-bit float");
      const char* unit_start = scan.end;
      p = scan.end;
      const std::string_view unit = c.Letters();
      // The unit is the letters right after the number. '%' is no letter, so "50%" leaves an empty
      // unit and fails at the unit check or at the '%'.
      double v = value;
      if (function->kind == Argument::kAngle) {
        if (!AngleInDegrees(value, unit, v)) return c.Fail(unit_start, "an angle unit: deg, rad, turn or grad");
      } else if (function->kind == Argument::kLength) {
        if (!(unit == "px" || (unit.empty() && value == 0))) return c.Fail(unit_start, "a length in px");
      } else if (!unit.empty()) {
        return c.Fail(unit_start, "a number without a unit");
      }
      values[count++] = v;
      c.SkipSpace();
      if (p != end && *p == ',') {
        ++p;
        continue;
      }
      if (p != end && *p == ')') break;
      // Whitespace alone between arguments, as in translate(1px 2px), fails here.
      return c.Fail(p, "',' or ')'");
    }
    if (count < function->min_args) return c.Fail(name_start, "more arguments");
    ++p;  // ')'
    total = total.Then(BuildCss(name, values, count));
    any = true;
    c.SkipSpace();
  }
  if (!any) return c.Fail(p, "a CSS transform function or none");
  out = total;
  return true;
}

}  // namespace tl::svg
