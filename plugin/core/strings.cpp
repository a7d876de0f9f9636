/*
 * Converts strings in place between NUL-terminated and length-prefixed forms by shifting the
 * characters one byte.
 */
#include "core/strings.h"

#include <cstring>

namespace tidyline {

std::size_t StringLength(const char* s) { return std::strlen(s); }

char* ToLengthPrefixed(char* s) {
  const std::size_t n = StringLength(s);
  if (n > 255) return nullptr;
  // Uses memmove because the ranges overlap: "ab" becomes a length byte of 2 followed by "ab".
  std::memmove(s + 1, s, n);
  s[0] = static_cast<char>(static_cast<unsigned char>(n));
  return s;
}

char* ToNulTerminated(char* s) {
  const std::size_t n = static_cast<unsigned char>(s[0]);
  std::memmove(s, s + 1, n);
  s[n] = '\0';
  return s;
}

}  // namespace tidyline
