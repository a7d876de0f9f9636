#include "tests/scenarios/window_picture.h"

#include <windows.h>

namespace scenarios {

namespace {

// Frees a GDI object or device context on every way out.
template <typename Handle, typename Free>
class Owned {
 public:
  Owned(Handle handle, Free free) : handle_(handle), free_(free) {}
  ~Owned() {
    if (handle_ != nullptr) free_(handle_);
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  Handle get() const { return handle_; }

 private:
  Handle handle_;
  Free free_;
};

}  // namespace

std::optional<RgbPicture> PictureOfWindow(void* window, std::string* error) {
  const auto hwnd = static_cast<HWND>(window);
  RECT frame{};
  if (!GetWindowRect(hwnd, &frame)) {
    if (error != nullptr) *error = "the window has no rectangle";
    return std::nullopt;
  }
  const LONG width = frame.right - frame.left;
  const LONG height = frame.bottom - frame.top;
  if (width <= 0 || height <= 0) {
    if (error != nullptr) *error = "the window has no area";
    return std::nullopt;
  }
  // Everything painted so far reaches the picture.
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);

  Owned screen(GetDC(nullptr), [](HDC dc) { ReleaseDC(nullptr, dc); });
  Owned memory(CreateCompatibleDC(screen.get()), [](HDC dc) { DeleteDC(dc); });
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  Owned bitmap(CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0),
               [](HBITMAP b) { DeleteObject(b); });
  if (memory.get() == nullptr || bitmap.get() == nullptr || bits == nullptr) {
    if (error != nullptr) *error = "no memory for the picture";
    return std::nullopt;
  }
  // What the user sees of the window, frame included, read back from the
  // window's own surface. (PrintWindow would ask the window to paint itself
  // into the picture, but wine's leaves the frame and the controls out.)
  Owned windowDc(GetWindowDC(hwnd), [hwnd](HDC dc) { ReleaseDC(hwnd, dc); });
  const HGDIOBJ previous = SelectObject(memory.get(), bitmap.get());
  const BOOL copied =
      windowDc.get() != nullptr && BitBlt(memory.get(), 0, 0, width, height, windowDc.get(), 0, 0, SRCCOPY);
  GdiFlush();
  SelectObject(memory.get(), previous);
  if (!copied) {
    if (error != nullptr) *error = "the window could not be copied (error " + std::to_string(GetLastError()) + ")";
    return std::nullopt;
  }

  RgbPicture picture;
  picture.width = static_cast<std::uint32_t>(width);
  picture.height = static_cast<std::uint32_t>(height);
  picture.rgb.resize(std::size_t{picture.width} * picture.height * 3);
  const auto* source = static_cast<const std::uint8_t*>(bits);
  for (std::size_t pixel = 0; pixel < std::size_t{picture.width} * picture.height; ++pixel) {
    picture.rgb[pixel * 3 + 0] = source[pixel * 4 + 2];
    picture.rgb[pixel * 3 + 1] = source[pixel * 4 + 1];
    picture.rgb[pixel * 3 + 2] = source[pixel * 4 + 0];
  }
  return picture;
}

}  // namespace scenarios
