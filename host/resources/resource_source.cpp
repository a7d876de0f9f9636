/*
 * Builds a ResFileSource from a .res file's bytes or path by handing them to ParseResFile, and
 * answers lookups by scanning the parsed entries in file order. FromFile reads the whole file and
 * defers to FromBytes, putting the path in front of any parse error. ResourcePathFor gives the
 * .res path beside a library.
 */
#include "host/resources/resource_source.h"

#include <fstream>
#include <iterator>

namespace host {

std::unique_ptr<ResFileSource> ResFileSource::FromBytes(Bytes file) {
  return std::make_unique<ResFileSource>(ParseResFile(file));
}

std::unique_ptr<ResFileSource> ResFileSource::FromFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ResourceError("cannot open the resource file " + path.string());
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw ResourceError("cannot read the resource file " + path.string());
  try {
    return FromBytes(bytes);
  } catch (const ResourceError& error) {
    throw ResourceError(path.string() + ": " + error.what());
  }
}

// The first entry matching type and name in the wanted language wins, else the first match in any
// language; e.g. entries (6,1,0x0407) then (6,1,0x0409) give the second for 0x0409 and the first
// for 0x040C.
std::optional<Bytes> ResFileSource::Find(const NameOrId& type, const NameOrId& name, std::uint16_t language) const {
  const ResourceEntry* fallback = nullptr;
  for (const ResourceEntry& entry : entries_) {
    if (!SameResourceName(entry.type, type) || !SameResourceName(entry.name, name)) continue;
    if (entry.language == language) return Bytes(entry.data);
    if (fallback == nullptr) fallback = &entry;
  }
  if (fallback != nullptr) return Bytes(fallback->data);
  return std::nullopt;
}

std::filesystem::path ResourcePathFor(const std::filesystem::path& library) {
  std::filesystem::path path = library;
  path.replace_extension(".res");
  return path;
}

}  // namespace host
