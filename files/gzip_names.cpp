// Telling gzip-compressed drawings apart, by their bytes and by their names:
// the same in every build, with or without zlib.
#include <algorithm>
#include <cctype>
#include <string>

#include "files/gzip.h"

namespace tl::files {

bool IsGzip(std::string_view bytes) { return bytes.size() >= 2 && bytes[0] == '\x1f' && bytes[1] == '\x8b'; }

bool NamesCompressedSvg(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".svgz";
}

}  // namespace tl::files
