// The browser's build has no zlib: the page unpacks an .svgz itself, with the
// browser's own gzip, before the command reads it, and packs the result
// after. Here the command says so rather than misreading the bytes.
#include "files/gzip.h"

namespace tl::files {

bool Gunzip(std::string_view, std::string& unpacked, std::string& error, std::size_t) {
  unpacked.clear();
  error = "this build reads no gzip-compressed files: unpack the .svgz first (gunzip -c FILE.svgz > FILE.svg)";
  return false;
}

bool Gzip(const std::function<bool(const ByteSink&)>&, const ByteSink&) { return false; }

}  // namespace tl::files
