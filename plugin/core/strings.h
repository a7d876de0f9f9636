// In-place conversions between NUL-terminated and length-prefixed strings
// (one length byte, at most 255 characters, no terminator).
#pragma once
#include <cstddef>

namespace tidyline {

std::size_t StringLength(const char* s);

/// Returns s, now length-prefixed; null (s unchanged) when longer than 255.
char* ToLengthPrefixed(char* s);

/// Returns s, now NUL-terminated. s must hold length + 1 bytes.
char* ToNulTerminated(char* s);

}  // namespace tidyline
