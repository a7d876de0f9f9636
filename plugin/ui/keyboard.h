// The modifier keys that choose a mode without the dialog.
#pragma once
#include <cstdint>

namespace tidyline {

inline constexpr std::int16_t kKeyShift = 16;    // VK_SHIFT
inline constexpr std::int16_t kKeyControl = 17;  // VK_CONTROL
inline constexpr std::int16_t kKeyAlt = 18;      // VK_MENU
inline constexpr std::int16_t kKeyWindows = 91;  // VK_LWIN; VK_RWIN (92) counts as the same key

/// Non-zero while the virtual key is down, as of the thread's input so far.
std::int16_t IsKeyDown(std::int16_t key);

}  // namespace tidyline
