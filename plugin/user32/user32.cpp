/*
 * Stands in for user32's keyboard state with one process-wide 256-byte array: SetKeyboardState
 * fills it, GetKeyboardState copies it out, and both refuse a null array.
 */
#include "user32_keyboard.h"

#include <cstring>

namespace {
unsigned char gKeyState[256] = {};
}

extern "C" __attribute__((visibility("default"))) int GetKeyboardState(unsigned char* state) {
  if (state == nullptr) return 0;
  std::memcpy(state, gKeyState, sizeof gKeyState);
  return 1;
}

extern "C" __attribute__((visibility("default"))) int SetKeyboardState(unsigned char* state) {
  if (state == nullptr) return 0;
  std::memcpy(gKeyState, state, sizeof gKeyState);
  return 1;
}
