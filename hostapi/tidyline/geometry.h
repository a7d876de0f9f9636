// Geometry records exchanged with the host. Coordinates are document
// coordinates in single precision; angles at the host's maths operations are
// radians, measured from the positive x axis toward the positive y axis.
#pragma once

namespace tl {

struct RealPoint {
  float x;
  float y;
};

/// Two opposite corners: (x1, y1) and (x2, y2).
struct RealRect {
  float x1;
  float y1;
  float x2;
  float y2;
};

/// Affine map: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct RealMatrix {
  float a;
  float b;
  float c;
  float d;
  float tx;
  float ty;
};

static_assert(sizeof(RealPoint) == 8);
static_assert(sizeof(RealRect) == 16);
static_assert(sizeof(RealMatrix) == 24);

}  // namespace tl
