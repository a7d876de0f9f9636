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

Affine Build(std::string_view name, const double* v, int n) {
  if (name == "matrix") return {v[0], v[1], v[2], v[3], v[4], v[5]};
  if (name == "translate") return {1, 0, 0, 1, v[0], n > 1 ? v[1] : 0};
  if (name == "scale") return {v[0], 0, 0, n > 1 ? v[1] : v[0], 0, 0};
  if (name == "skewX") return {1, 0, maths::Tan(Radians(v[0])), 1, 0, 0};
  if (name == "skewY") return {1, maths::Tan(Radians(v[0])), 0, 1, 0, 0};
  // rotate: exact for multiples of 90 degrees, so that a quarter turn keeps
  // horizontal lines exactly vertical.
  double turn = std::fmod(v[0], 360.0);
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

constexpr const char kSvgFunctionExpected[] =
    "a transform function (matrix, translate, scale, rotate, skewX or skewY)";

// One function of a transform list and its arguments in parentheses, read from
// the cursor up to and including ')'.
using FunctionReader = bool (*)(Cursor& c, Affine& function);

struct ListGrammar {
  FunctionReader read;
  bool commas_between;              // a comma may separate two functions, and then promises another
  bool empty_is_identity;           // an empty list is no transform rather than an error
  const char* expected_function;    // what is missing where the list needs a function
};

// The list of functions, each applied after those to its right, read to the
// end of the text.
bool ReadFunctionList(Cursor& c, const ListGrammar& grammar, Affine& out) {
  Affine total;
  bool need_function = !grammar.empty_is_identity;
  while (c.p != c.end) {
    Affine function;
    if (!grammar.read(c, function)) return false;
    total = total.Then(function);
    c.SkipSpace();
    need_function = false;
    if (grammar.commas_between && c.p != c.end && *c.p == ',') {
      ++c.p;
      c.SkipSpace();
      need_function = true;
    }
  }
  if (need_function) return c.Fail(c.p, grammar.expected_function);
  out = total;
  return true;
}

const char* ArgumentCountExpected(std::string_view name) {
  return name == "matrix"                          ? "matrix with 6 numbers"
         : name == "rotate"                        ? "rotate with an angle, or an angle and a centre x y"
         : name == "translate" || name == "scale" ? "1 or 2 numbers in the parentheses"
                                                   : "1 number in the parentheses";
}

// The numbers of an SVG function, separated by whitespace and/or commas, up to
// (not including) its ')'.
bool ReadSvgArguments(Cursor& c, const Function& function, double* values, int& count) {
  const char*& p = c.p;
  const char* const end = c.end;
  count = 0;
  while (p != end && *p != ')') {
    if (count == std::max(function.max_args, function.alt_args)) return c.Fail(p, "')'");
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
      if (p == end || *p == ')') return c.Fail(p, "a number");
    }
  }
  if (p == end) return c.Fail(p, count == 0 ? "a number" : "')'");
  return true;
}

bool ReadSvgFunction(Cursor& c, Affine& out) {
  const char* name_start = c.p;
  const std::string_view name = c.Letters();
  const Function* function = nullptr;
  for (const Function& f : kFunctions) {
    if (f.name == name) function = &f;
  }
  if (function == nullptr) return c.Fail(name_start, kSvgFunctionExpected);
  c.SkipSpace();
  if (c.p == c.end || *c.p != '(') return c.Fail(c.p, "'('");
  ++c.p;
  c.SkipSpace();
  double values[6];
  int count = 0;
  if (!ReadSvgArguments(c, *function, values, count)) return false;
  const bool count_ok = (count >= function->min_args && count <= function->max_args) ||
                        (function->alt_args != 0 && count == function->alt_args);
  if (!count_ok) return c.Fail(name_start, ArgumentCountExpected(name));
  ++c.p;  // ')'
  out = Build(name, values, count);
  return true;
}

}  // namespace

bool ParseTransform(std::string_view text, Affine& out, ParseError& error) {
  Cursor c(text, error);
  c.SkipSpace();
  return ReadFunctionList(c, {ReadSvgFunction, true, true, kSvgFunctionExpected}, out);
}

namespace {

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
  if (unit == "deg") degrees = value;
  else if (unit == "rad") degrees = value * 180.0 / std::numbers::pi;
  else if (unit == "turn") degrees = value * 360.0;
  else if (unit == "grad") degrees = value * 0.9;
  else if (unit.empty() && value == 0) degrees = 0;
  else return false;
  return true;
}

Affine BuildCss(std::string_view name, const double* v, int n) {
  if (name == "translateX") return {1, 0, 0, 1, v[0], 0};
  if (name == "translateY") return {1, 0, 0, 1, 0, v[0]};
  if (name == "scaleX") return {v[0], 0, 0, 1, 0, 0};
  if (name == "scaleY") return {1, 0, 0, v[0], 0, 0};
  if (name == "skew") return {1, n > 1 ? maths::Tan(Radians(v[1])) : 0, maths::Tan(Radians(v[0])), 1, 0, 0};
  return Build(name, v, n);  // matrix, translate, scale, rotate, skewX, skewY as in SVG
}

// One argument of a CSS function with its unit, as the function's kind wants
// it: an angle in degrees, a length in px, or a plain number.
bool ReadCssArgument(Cursor& c, Argument kind, double& out) {
  float value = 0;
  NumberScan scan = ScanFloat(c.p, c.end, value);
  if (scan.status == NumberStatus::kMissing) return c.Fail(c.p, "a number");
  if (scan.status == NumberStatus::kOutOfRange) return c.Fail(c.p, "a number within the range of a 32-bit float");
  const char* unit_start = scan.end;
  c.p = scan.end;
  const std::string_view unit = c.Letters();
  out = value;
  if (kind == Argument::kAngle) {
    if (!AngleInDegrees(value, unit, out)) return c.Fail(unit_start, "an angle unit: deg, rad, turn or grad");
  } else if (kind == Argument::kLength) {
    if (!(unit == "px" || (unit.empty() && value == 0))) return c.Fail(unit_start, "a length in px");
  } else if (!unit.empty()) {
    return c.Fail(unit_start, "a number without a unit");
  }
  return true;
}

bool ReadCssFunction(Cursor& c, Affine& out) {
  const char* name_start = c.p;
  const std::string_view name = c.Letters();
  const CssFunction* function = nullptr;
  for (const CssFunction& f : kCssFunctions) {
    if (f.name == name) function = &f;
  }
  if (function == nullptr || c.p == c.end || *c.p != '(') return c.Fail(name_start, "a CSS transform function");
  ++c.p;
  double values[6];
  int count = 0;
  for (;;) {
    c.SkipSpace();
    if (count == function->max_args) return c.Fail(c.p, "')'");
    if (!ReadCssArgument(c, function->kind, values[count])) return false;
    ++count;
    c.SkipSpace();
    if (c.p != c.end && *c.p == ',') {
      ++c.p;
      continue;
    }
    if (c.p != c.end && *c.p == ')') break;
    return c.Fail(c.p, "',' or ')'");
  }
  if (count < function->min_args) return c.Fail(name_start, "more arguments");
  ++c.p;  // ')'
  out = BuildCss(name, values, count);
  return true;
}

}  // namespace

bool ParseCssTransform(std::string_view text, Affine& out, ParseError& error) {
  Cursor c(text, error);
  c.SkipSpace();
  if (std::string_view(c.p, static_cast<std::size_t>(c.end - c.p)).starts_with("none")) {
    c.p += 4;
    c.SkipSpace();
    if (c.p != c.end) return c.Fail(c.p, "nothing after none");
    out = Affine{};
    return true;
  }
  return ReadFunctionList(c, {ReadCssFunction, false, false, "a CSS transform function or none"}, out);
}

}  // namespace tl::svg
