// numbers_exhaustive: checks numbers::ShortestText and numbers::FromChars
// against std::to_chars and std::from_chars on every one of the 2^32 floats,
// and numbers::FixedText against std::to_chars in fixed notation on every
// float at 2 decimals and on every 97th float at each count of decimals
// --precision takes. Not a test: it runs for many minutes.
//   numbers_exhaustive [FIRST_BITS [LAST_BITS]]   (hexadecimal, default all)
// Prints each difference (at most 20) and a last line counting them; exit
// status 1 when there is any.
#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "numbers/numbers.h"

namespace {

std::uint64_t gDifferences = 0;

void Differ(const char* what, std::uint32_t bits, std::string_view ours, std::string_view theirs) {
  if (++gDifferences <= 20)
    std::printf("%s differs for 0x%08x: ours \"%.*s\", the C++ library's \"%.*s\"\n", what, bits,
                static_cast<int>(ours.size()), ours.data(), static_cast<int>(theirs.size()), theirs.data());
}

void CheckFixed(std::uint32_t bits, float value, int decimals) {
  char ours[80];
  char theirs[80];
  const auto a = tl::numbers::FixedText(ours, ours + sizeof ours, value, decimals);
  const auto b = std::to_chars(theirs, theirs + sizeof theirs, static_cast<double>(value), std::chars_format::fixed,
                               decimals);
  const std::string_view x(ours, a.ptr - ours), y(theirs, b.ptr - theirs);
  if (a.ec != b.ec || x != y) Differ("fixed text", bits, x, y);
}

}  // namespace

int main(int argc, char** argv) {
  const std::uint64_t first = argc > 1 ? std::strtoull(argv[1], nullptr, 16) : 0;
  const std::uint64_t last = argc > 2 ? std::strtoull(argv[2], nullptr, 16) : 0xFFFFFFFFull;
  const auto start = std::chrono::steady_clock::now();
  std::uint64_t checked = 0;
  for (std::uint64_t b = first; b <= last; ++b) {
    const auto bits = static_cast<std::uint32_t>(b);
    const float value = std::bit_cast<float>(bits);
    if (!std::isfinite(value)) continue;
    ++checked;
    char ours[tl::numbers::kMaxShortestText];
    char theirs[64];
    char* ours_end = tl::numbers::ShortestText(ours, value);
    const auto theirs_end = std::to_chars(theirs, theirs + sizeof theirs, value);
    const std::string_view x(ours, ours_end - ours), y(theirs, theirs_end.ptr - theirs);
    if (x != y) Differ("shortest text", bits, x, y);

    float read_ours = 0, read_theirs = 0;
    const auto r1 = tl::numbers::FromChars(theirs, theirs_end.ptr, read_ours);
    const auto r2 = std::from_chars(theirs, theirs_end.ptr, read_theirs);
    if (r1.ec != r2.ec || r1.ptr != r2.ptr || std::bit_cast<std::uint32_t>(read_ours) != bits ||
        std::bit_cast<std::uint32_t>(read_theirs) != bits)
      Differ("reading back", bits, x, y);
    double wide_ours = 0, wide_theirs = 0;
    const auto w1 = tl::numbers::FromChars(theirs, theirs_end.ptr, wide_ours);
    const auto w2 = std::from_chars(theirs, theirs_end.ptr, wide_theirs);
    if (w1.ec != w2.ec || w1.ptr != w2.ptr || std::bit_cast<std::uint64_t>(wide_ours) != std::bit_cast<std::uint64_t>(wide_theirs))
      Differ("reading as a double", bits, x, y);

    CheckFixed(bits, value, 2);
    if (bits % 97 == 0)
      for (int decimals = 0; decimals <= 12; ++decimals) CheckFixed(bits, value, decimals);
    if ((bits & 0x0FFFFFFF) == 0x0FFFFFFF) {
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      std::fprintf(stderr, "... up to 0x%08x, %.0f s\n", bits, seconds);
    }
  }
  std::printf("%llu floats checked, %llu differences\n", static_cast<unsigned long long>(checked),
              static_cast<unsigned long long>(gDifferences));
  return gDifferences == 0 ? 0 : 1;
}
