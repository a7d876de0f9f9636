// AI Real Math: single-precision geometry. Each value is computed in double
// precision and rounded once to a float. A matrix maps (x, y) to
// (a x + c y + tx, b x + d y + ty); every concatenation applies after what the
// matrix already holds. Null arguments are ignored (a null point reads as
// unequal to everything and as the origin elsewhere, a null result is not
// written), since these operations have no code to answer.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "host/core/trace.h"
#include "host/document/bounds.h"
#include "host/suites/tables.h"
#include "maths/maths.h"

namespace host {

namespace {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

tl::RealPoint Read(const tl::RealPoint* p) { return p != nullptr ? *p : tl::RealPoint{0.0f, 0.0f}; }

float DegreesToRadians(float degrees) {
  return static_cast<float>(degrees / kDegreesPerRadian);
}

float RadiansToDegrees(float radians) {
  return static_cast<float>(radians * kDegreesPerRadian);
}

std::int32_t EqualPoints(const tl::RealPoint* a, const tl::RealPoint* b) {
  if (a == nullptr || b == nullptr) return 0;
  return a->x == b->x && a->y == b->y ? 1 : 0;
}

float PointAngle(const tl::RealPoint* a, const tl::RealPoint* b) {
  const tl::RealPoint p = Read(a);
  const tl::RealPoint q = Read(b);
  return static_cast<float>(tl::maths::Atan2(static_cast<double>(q.y) - p.y, static_cast<double>(q.x) - p.x));
}

float PointDistance(const tl::RealPoint* a, const tl::RealPoint* b) {
  const tl::RealPoint p = Read(a);
  const tl::RealPoint q = Read(b);
  return static_cast<float>(tl::maths::Hypot(static_cast<double>(q.x) - p.x, static_cast<double>(q.y) - p.y));
}

void UnionRect(const tl::RealRect* a, const tl::RealRect* b, tl::RealRect* result) {
  if (result == nullptr) return;
  const tl::RealRect first = a != nullptr ? *a : EmptyRect();
  const tl::RealRect second = b != nullptr ? *b : EmptyRect();
  *result = UnionOf(first, second);
}

void SetIdentityMatrix(tl::RealMatrix* m) {
  if (m != nullptr) *m = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
}

void ConcatTranslate(tl::RealMatrix* m, float dx, float dy) {
  if (m == nullptr) return;
  m->tx = static_cast<float>(static_cast<double>(m->tx) + dx);
  m->ty = static_cast<float>(static_cast<double>(m->ty) + dy);
}

// Cosine and sine of a turn. A whole number of quarter turns, whose angle in
// radians is the float nearest to k * pi / 2, turns exactly: cos and sin are
// then 0 and +-1, so that a horizontal line turns into an exactly vertical one
// and no noise of the turn reaches a point whose sums floats hold exactly.
void CosineAndSine(float radians, double& cosine, double& sine) {
  constexpr double kQuarter = std::numbers::pi / 2;
  const double quarters = std::nearbyint(radians / kQuarter);
  if (std::fabs(quarters) <= 1 << 20 && static_cast<float>(quarters * kQuarter) == radians) {
    const double k = std::fmod(quarters, 4.0);
    const int turn = static_cast<int>(k < 0 ? k + 4 : k);
    constexpr double kCos[4] = {1, 0, -1, 0};
    constexpr double kSin[4] = {0, 1, 0, -1};
    cosine = kCos[turn];
    sine = kSin[turn];
    return;
  }
  cosine = tl::maths::Cos(static_cast<double>(radians));
  sine = tl::maths::Sin(static_cast<double>(radians));
}

void ConcatRotate(tl::RealMatrix* m, float radians) {
  if (m == nullptr) return;
  double cosine = 1, sine = 0;
  CosineAndSine(radians, cosine, sine);
  // The rotation R = [cos -sin; sin cos] applied after M: R * M, column by column.
  auto turn = [&](float& x, float& y) {
    const double nx = cosine * x - sine * y;
    const double ny = sine * x + cosine * y;
    x = static_cast<float>(nx);
    y = static_cast<float>(ny);
  };
  turn(m->a, m->b);
  turn(m->c, m->d);
  turn(m->tx, m->ty);
}

void TransformPoint(const tl::RealMatrix* m, const tl::RealPoint* source, tl::RealPoint* result) {
  if (m == nullptr || result == nullptr) return;
  const tl::RealPoint p = Read(source);  // a copy: result may be the source
  result->x = static_cast<float>(static_cast<double>(m->a) * p.x + static_cast<double>(m->c) * p.y + m->tx);
  result->y = static_cast<float>(static_cast<double>(m->b) * p.x + static_cast<double>(m->d) * p.y + m->ty);
}

// With the instruments off an operation is its work alone: the call is
// logged by a cold entry of its own, so the one called keeps its arguments in
// registers and sets up no frame to save them.
template <int Slot, auto Work>
struct Noted;
template <int Slot, typename R, typename... Args, R (*Work)(Args...)>
struct Noted<Slot, Work> {
  [[gnu::cold, gnu::noinline]] static R Logged(Args... args) {
    Note(Suite::kRealMath, Slot, args...);
    return Work(args...);
  }
  static R Call(Args... args) {
    if (gInstrumented) [[unlikely]]
      return Logged(args...);
    return Work(args...);
  }
};

}  // namespace

const tl::RealMathSuite kRealMathTable{{},
                                       Noted<10, DegreesToRadians>::Call,
                                       Noted<11, RadiansToDegrees>::Call,
                                       {},
                                       Noted<17, EqualPoints>::Call,
                                       {},
                                       Noted<19, PointAngle>::Call,
                                       Noted<20, PointDistance>::Call,
                                       {},
                                       Noted<28, UnionRect>::Call,
                                       {},
                                       Noted<36, SetIdentityMatrix>::Call,
                                       {},
                                       Noted<43, ConcatTranslate>::Call,
                                       {},
                                       Noted<45, ConcatRotate>::Call,
                                       {},
                                       Noted<48, TransformPoint>::Call};

}  // namespace host
