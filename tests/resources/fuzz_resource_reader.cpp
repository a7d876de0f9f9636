// libFuzzer target: every resource parser over the same arbitrary bytes. A
// ResourceError is the expected answer to garbage; anything else escaping, or
// any out-of-bounds read the sanitizers see, is a fault.
#include <cstddef>
#include <cstdint>

#include "host/resources/bitmap.h"
#include "host/resources/dialog_template.h"
#include "host/resources/plugin_properties.h"
#include "host/resources/res_file.h"
#include "host/resources/string_table.h"
#include "host/resources/version_info.h"

namespace {
template <typename Parse>
void Try(Parse parse, host::Bytes bytes) {
  try {
    parse(bytes);
  } catch (const host::ResourceError&) {
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const host::Bytes bytes(data, size);
  Try(host::ParseResFile, bytes);
  Try(host::ParseStringBlock, bytes);
  Try(host::ParseDialogTemplate, bytes);
  Try(host::ParsePropertyList, bytes);
  Try(host::ReadPluginProperties, bytes);
  Try(host::ParseBitmap, bytes);
  Try(host::ParseVersionInfo, bytes);
  return 0;
}
