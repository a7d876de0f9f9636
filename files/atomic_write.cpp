/*
 * Platform-neutral pieces: the one-string write passes its bytes as a single piece to the producer
 * form.
 */
#include "files/atomic_write.h"

#include <system_error>

namespace tl::files {

bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes, std::string& error) {
  return WriteFileAtomically(target, [bytes](const ByteSink& sink) { return sink(bytes); }, error);
}

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  bool same = std::filesystem::equivalent(a, b, ec);
  // Any error, such as a missing path, counts as not the same file.
  return !ec && same;
}

}  // namespace tl::files
