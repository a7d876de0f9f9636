// Numbers read from text and printed to text the same way in every build:
// natively, for Windows and in the browser, whose C++ library has no
// floating-point from_chars or to_chars. Reading is fast_float's, printing
// {fmt}'s (its Dragonbox for the shortest text); both give, bit for bit and
// character for character, what std::from_chars and std::to_chars give
// (bench/numbers_exhaustive.cpp checks it on every float).
#pragma once
#include <bit>
#include <charconv>
#include <cstddef>

namespace tl::numbers {

/// std::bit_cast, which the browser build's C++ library lacks; the compilers
/// of every build have the built-in it stands on.
template <typename To, typename From>
constexpr To BitCast(const From& from) noexcept {
#if defined(__cpp_lib_bit_cast)
  return std::bit_cast<To>(from);
#else
  return __builtin_bit_cast(To, from);
#endif
}

/// As std::from_chars in the general format: no leading '+', "inf" and
/// "nan" read; a finite text too large for the type, or nonzero but too
/// small for it, answers result_out_of_range and leaves `value` alone.
std::from_chars_result FromChars(const char* first, const char* last, float& value);
std::from_chars_result FromChars(const char* first, const char* last, double& value);

/// Longest text ShortestText writes.
inline constexpr std::size_t kMaxShortestText = 16;

/// As std::to_chars(out, out + kMaxShortestText, value): the shortest text
/// that reads back as the same float, in fixed or scientific notation,
/// whichever is shorter (fixed on a tie). `value` must be finite.
char* ShortestText(char* out, float value);

/// As std::to_chars(first, last, value, std::chars_format::fixed, decimals):
/// exactly rounded, ties to even. value_too_large when it does not fit.
std::to_chars_result FixedText(char* first, char* last, double value, int decimals);

}  // namespace tl::numbers
