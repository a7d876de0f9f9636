// The host's reader of a plug-in's compiled resources, from arbitrary bytes.
// The bytes go through every parser as they are, and, when they read as a
// .res file, every entry goes through the parser of its type and through the
// lookups the host makes while it serves the plug-in (string ids, dialogs,
// the picture, the property list, the version block). A ResourceError is the
// expected answer to garbage; anything else escaping, or anything the
// sanitizers see, is a fault.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "host/resources/bitmap.h"
#include "host/resources/dialog_template.h"
#include "host/resources/plugin_properties.h"
#include "host/resources/plugin_resources.h"
#include "host/resources/res_file.h"
#include "host/resources/resource_source.h"
#include "host/resources/string_table.h"
#include "host/resources/version_info.h"

namespace {

template <typename Parse>
void Try(Parse parse) {
  try {
    parse();
  } catch (const host::ResourceError&) {
  }
}

// Every lookup the host makes of the resource named by `entry`.
void LookUp(const host::PluginResources& resources, const host::ResourceEntry& entry) {
  if (entry.type.isId && entry.name.isId) {
    const std::uint16_t id = entry.name.id;
    switch (entry.type.id) {
      case host::kTypeString:
        // Block n holds the string ids 16 (n - 1) to 16 n - 1.
        for (std::uint32_t s = (id - 1u) * 16u; s < id * 16u && s <= 0xFFFF; ++s)
          Try([&] { (void)resources.String(static_cast<std::uint16_t>(s)); });
        break;
      case host::kTypeDialog: Try([&] { (void)resources.Dialog(id); }); break;
      case host::kTypeBitmap: Try([&] { (void)resources.Picture(id); }); break;
      case host::kTypeVersion: Try([&] { (void)resources.Version(); }); break;
      default: break;
    }
  }
  Try([&] { (void)resources.Properties(); });
  Try([&] { (void)host::ReadPluginProperties(entry.data); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const host::Bytes bytes(data, size);
  Try([&] { (void)host::ParseStringBlock(bytes); });
  Try([&] { (void)host::ParseDialogTemplate(bytes); });
  Try([&] { (void)host::ParsePropertyList(bytes); });
  Try([&] { (void)host::ReadPluginProperties(bytes); });
  Try([&] { (void)host::ParseBitmap(bytes); });
  Try([&] { (void)host::ParseVersionInfo(bytes); });

  std::shared_ptr<const host::ResFileSource> source;
  try {
    source = host::ResFileSource::FromBytes(bytes);
  } catch (const host::ResourceError&) {
    return 0;
  }
  const host::PluginResources resources(source);
  for (const host::ResourceEntry& entry : source->Entries()) LookUp(resources, entry);
  return 0;
}
