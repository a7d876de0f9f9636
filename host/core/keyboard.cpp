/*
 * Sets which modifier keys are down by replacing the whole 256-key state.
 */
#include "host/core/keyboard.h"

#include "user32_keyboard.h"

namespace host {

namespace {
// Virtual key codes.
constexpr int kShift = 0x10;
constexpr int kControl = 0x11;
constexpr int kAlt = 0x12;
constexpr int kLeftWindows = 0x5B;
constexpr unsigned char kDown = 0x80;
}  // namespace

void SetModifierKeys(ModifierKeys keys) {
  // Zero-filled, so every key not set below reads as up, including a modifier left down by an
  // earlier call.
  unsigned char state[256] = {};
  if (keys.shift) state[kShift] = kDown;
  if (keys.control) state[kControl] = kDown;
  if (keys.alt) state[kAlt] = kDown;
  if (keys.windows) state[kLeftWindows] = kDown;
  SetKeyboardState(state);
}

}  // namespace host
