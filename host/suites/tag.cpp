// AI Tag: named text values on art; setting a name again replaces its value.
#include "host/core/codes.h"
#include "host/core/trace.h"
#include "host/document/document.h"
#include "host/suites/tables.h"

namespace host {

namespace {

tl::ResultCode SetTag(tl::ArtHandle art, const char* name, const char* type, const char* value) {
  if (tl::ResultCode fault = Trace(Suite::kTag, 0, art, name, type, value)) return fault;
  if (name == nullptr || *name == '\0' || type == nullptr || value == nullptr) return kBadParameter;
  if (FindArt(art) == nullptr) return kUnknownObject;
  SetArtTag(art, name, type, value);
  return tl::kNoError;
}

}  // namespace

const tl::TagSuite kTagTable{SetTag};

}  // namespace host
