// The compiled 32-bit resource file (.res), as windres and rc write it: a
// sequence of entries, each a header (data size, header size, type, name,
// language and a few flags) followed by its data, all aligned to 4 bytes. The
// file starts with an empty entry that marks the 32-bit format.
#pragma once
#include <cstdint>
#include <vector>

#include "host/resources/byte_reader.h"
#include "host/resources/name_or_id.h"

namespace host {

/// Resource types the plug-in's library carries.
enum ResourceType : std::uint16_t {
  kTypeBitmap = 2,
  kTypeDialog = 5,
  kTypeString = 6,
  kTypeVersion = 16,
};

/// English (United States), the language of every resource of the plug-in.
inline constexpr std::uint16_t kLanguageEnglishUs = 0x0409;

struct ResourceEntry {
  NameOrId type;
  NameOrId name;
  std::uint16_t language = 0;
  std::uint16_t memoryFlags = 0;
  std::uint32_t dataVersion = 0;
  std::uint32_t version = 0;
  std::uint32_t characteristics = 0;
  std::vector<std::uint8_t> data;
};

/// Every entry of a .res file, in file order, the format marker left out.
/// Throws ResourceError on anything malformed: a header or data running past
/// the end, a header size that disagrees with its fields, a missing marker.
std::vector<ResourceEntry> ParseResFile(Bytes file);

}  // namespace host
