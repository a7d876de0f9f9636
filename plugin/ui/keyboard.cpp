#include "ui/keyboard.h"

#include "user32_keyboard.h"

namespace tidyline {

namespace {
constexpr unsigned char kDownBit = 0x80;
constexpr int kRightWindowsKey = 92;
}  // namespace

std::int16_t IsKeyDown(std::int16_t key) {
  unsigned char state[256] = {};  // a failed read leaves every key up
  GetKeyboardState(state);
  if (key == kKeyWindows) return ((state[kKeyWindows] | state[kRightWindowsKey]) & kDownBit) ? 1 : 0;
  return state[static_cast<unsigned char>(key)] & kDownBit;
}

}  // namespace tidyline
