// "AI Real Math Suite" version 1: single-precision geometry. Operations that
// cannot fail return their value directly.
#pragma once
#include <cstdint>

#include "tidyline/geometry.h"

namespace tl {

/// [main-thread] Every function here: called by the plug-in only while it
/// handles a message, on the thread that sent it (see tidyline/message.h).
struct RealMathSuite {
  void (*reserved0_9[10])();
  /// Slot 10. Degrees to radians.
  float (*DegreesToRadians)(float degrees);
  /// Slot 11. Radians to degrees.
  float (*RadiansToDegrees)(float radians);
  void (*reserved12_16[5])();
  /// Slot 17. Non-zero when the two points are equal.
  std::int32_t (*EqualPoints)(const RealPoint* a, const RealPoint* b);
  void (*reserved18[1])();
  /// Slot 19. Direction of the line from a to b, in radians, in (-pi, pi].
  float (*PointAngle)(const RealPoint* a, const RealPoint* b);
  /// Slot 20. Euclidean distance between a and b.
  float (*PointDistance)(const RealPoint* a, const RealPoint* b);
  void (*reserved21_27[7])();
  /// Slot 28. Smallest rectangle holding a and b; result may alias a or b.
  void (*UnionRect)(const RealRect* a, const RealRect* b, RealRect* result);
  void (*reserved29_35[7])();
  /// Slot 36. Sets m to the identity.
  void (*SetIdentityMatrix)(RealMatrix* m);
  void (*reserved37_42[6])();
  /// Slot 43. m maps first through what it held, then through the translation.
  void (*ConcatTranslate)(RealMatrix* m, float dx, float dy);
  void (*reserved44[1])();
  /// Slot 45. As slot 43, with a rotation about the origin by `radians`.
  void (*ConcatRotate)(RealMatrix* m, float radians);
  void (*reserved46_47[2])();
  /// Slot 48. Maps source through m into result; the two may be the same point.
  void (*TransformPoint)(const RealMatrix* m, const RealPoint* source, RealPoint* result);
};

}  // namespace tl
