// A picture of a window as the user sees it: caption, frame and controls.
#pragma once
#include <optional>
#include <string>

#include "tests/scenarios/png_file.h"

namespace scenarios {

/// Paints the window (an HWND, as void*), its frame and its children into a
/// picture. Nullopt and a reason in *error when the window cannot be painted.
std::optional<RgbPicture> PictureOfWindow(void* window, std::string* error);

}  // namespace scenarios
