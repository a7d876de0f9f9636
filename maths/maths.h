// The transcendental functions our host and the command compute with, one
// implementation for every build: musl's (musl/, copied unchanged but for
// names), compiled here natively, for Windows and for the browser alike.
// The C libraries' own sin, cos and atan2 differ in the last bit now and
// then (glibc's natively, musl's in the browser, the mingw runtime's on
// Windows), and a turn or a snap decision taken on such a bit changes the
// drawing written. Exact functions (sqrt, fmod, floor, ldexp, nearbyint)
// give the same result everywhere and stay the C library's.
#pragma once

extern "C" {
double tl_musl_sin(double x);
double tl_musl_cos(double x);
double tl_musl_tan(double x);
double tl_musl_atan2(double y, double x);
double tl_musl_hypot(double x, double y);
}

namespace tl::maths {

inline double Sin(double x) { return tl_musl_sin(x); }
inline double Cos(double x) { return tl_musl_cos(x); }
inline double Tan(double x) { return tl_musl_tan(x); }
inline double Atan2(double y, double x) { return tl_musl_atan2(y, x); }
inline double Hypot(double x, double y) { return tl_musl_hypot(x, y); }

}  // namespace tl::maths
