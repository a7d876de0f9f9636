// The one error every resource parser throws. Parsers read untrusted bytes
// (a library someone hands the host), so every read is bounds-checked and
// anything malformed ends in a ResourceError saying what was wrong and where;
// no other exception and no out-of-range access can come out of them.
#pragma once
#include <stdexcept>
#include <string>

namespace host {

class ResourceError : public std::runtime_error {
 public:
  explicit ResourceError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace host
