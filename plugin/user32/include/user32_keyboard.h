// The keyboard-state functions of user32, as the plug-in and the host use
// them. On Windows they come from user32 itself; elsewhere from our stand-in.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
extern "C" {
/// Fills the 256-entry array with the state of every virtual key; bit 0x80 of
/// an entry is set while that key is down. Returns non-zero on success.
int GetKeyboardState(unsigned char* state);
/// Replaces the state that GetKeyboardState reports. Returns non-zero on success.
int SetKeyboardState(unsigned char* state);
}
#endif
