/*
 * Parses the PIPL property list and checks that it describes a loadable plug-in. ParsePropertyList
 * reads every property into a PropertyList. ReadPluginProperties then looks up three vendor "ADBE"
 * properties in a fixed order (kind, interface version, entry point) through Require, which throws
 * when one is missing or too short. FourCharText turns codes back into text, both for comparing
 * the kind and for messages.
 */
#include "host/resources/plugin_properties.h"

#include <cstdio>
#include <string>

namespace host {

namespace {

constexpr std::uint32_t kVendor = FourCharCode("ADBE");
constexpr std::uint32_t kKindKey = FourCharCode("kind");
constexpr std::uint32_t kVersionKey = FourCharCode("ivrs");
constexpr std::uint32_t kEntryPointKey = FourCharCode("wx86");
// Vendor, key, id and length.
constexpr std::size_t kPropertyHeader = 16;

// Little-endian read of the first four bytes; every caller passes data that Require has checked
// holds at least 4.
std::uint32_t ReadU32(const std::vector<std::uint8_t>& data) {
  return std::uint32_t{data[0]} | (std::uint32_t{data[1]} << 8) | (std::uint32_t{data[2]} << 16) |
         (std::uint32_t{data[3]} << 24);
}

// Uses the first property with this vendor and key; `smallest` is the fewest data bytes the caller
// will read from it.
const PluginProperty& Require(const PropertyList& list, std::uint32_t key, std::size_t smallest,
                              const char* meaning) {
  const PluginProperty* property = list.Find(kVendor, key);
  const std::string name = "\"" + FourCharText(key) + "\"";
  if (property == nullptr)
    throw ResourceError(std::string("the plug-in's property list has no ") + name + " property (" + meaning + ")");
  if (property->data.size() < smallest)
    throw ResourceError("the plug-in's " + name + " property holds " + std::to_string(property->data.size()) +
                        " bytes, fewer than the " + std::to_string(smallest) + " of " + meaning);
  return *property;
}

}  // namespace

std::string FourCharText(std::uint32_t code) {
  std::string text;
  // Walks from the most significant byte down, so 0x53504541 gives "SPEA" and a byte 0x01 gives
  // "\x01".
  for (int shift = 24; shift >= 0; shift -= 8) {
    const auto c = static_cast<unsigned char>((code >> shift) & 0xFF);
    if (c >= 0x20 && c < 0x7F) {
      text += static_cast<char>(c);
    } else {
      // Room for a backslash, an x, two hex digits and the terminator.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      text += escaped;
    }
  }
  return text;
}

const PluginProperty* PropertyList::Find(std::uint32_t vendor, std::uint32_t key) const {
  for (const PluginProperty& property : properties)
    if (property.vendor == vendor && property.key == key) return &property;
  return nullptr;
}

PropertyList ParsePropertyList(Bytes data) {
  ByteReader reader(data, "property list");
  PropertyList list;
  list.headerWord = reader.U16("header word");
  list.version = reader.U32("list version");
  const std::uint32_t count = reader.U32("property count");
  // Each property needs at least its 16-byte header, so the count is bounded before reserving; for
  // example, 40 remaining bytes allow at most 2.
  if (count > reader.Remaining() / kPropertyHeader)
    reader.Fail("a count of " + std::to_string(count) + " properties cannot fit in the remaining " +
                std::to_string(reader.Remaining()) + " bytes");
  list.properties.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::string what = "property " + std::to_string(i + 1);
    PluginProperty property;
    property.vendor = reader.U32(what + " vendor");
    property.key = reader.U32(what + " key");
    property.id = reader.I32(what + " id");
    const std::int32_t length = reader.I32(what + " data length");
    // A negative length is refused with its own message before it is cast to an unsigned size.
    if (length < 0) reader.Fail(what + " has a negative data length, " + std::to_string(length));
    const auto size = static_cast<std::uint32_t>(length);
    const Bytes bytes = reader.Take(size, what + " data (\"" + FourCharText(property.key) + "\")");
    property.data.assign(bytes.begin(), bytes.end());
    // The data, not its offset, is filled to a multiple of 4: the list's
    // header is 10 bytes, so properties start 2 bytes past a multiple of 4.
    const std::size_t padding = (4 - size % 4) % 4;
    // Padding is skipped whenever it is present. After the last property, missing or partial
    // padding is skipped over not at all. For example, a data size of 5 needs 3 bytes, and if only
    // 1 remains it is left unread.
    if (padding <= reader.Remaining() || i + 1 < count) reader.Skip(padding, what + " padding");
    list.properties.push_back(std::move(property));
  }
  return list;
}

PluginProperties ReadPluginProperties(Bytes data) {
  const PropertyList list = ParsePropertyList(data);
  PluginProperties result;

  const PluginProperty& kind = Require(list, kKindKey, 4, "the plug-in's kind");
  // The data is read as a little-endian integer and written out most significant byte first, which
  // undoes the byte reversal of stored codes.
  result.kind = FourCharText(ReadU32(kind.data));
  if (result.kind != kPluginKind)
    throw ResourceError("the plug-in's kind is \"" + result.kind + "\", not \"" + kPluginKind +
                        "\": this is not a plug-in this host can load");

  const PluginProperty& version = Require(list, kVersionKey, 4, "the interface version");
  result.interfaceVersion = static_cast<std::int32_t>(ReadU32(version.data));
  if (result.interfaceVersion != kPluginInterfaceVersion)
    throw ResourceError("the plug-in's interface version is " + std::to_string(result.interfaceVersion) + ", not " +
                        std::to_string(kPluginInterfaceVersion) + ": this host cannot load it");

  const PluginProperty& entry = Require(list, kEntryPointKey, 1, "the entry point's name");
  // The name is the bytes up to the first NUL or the end of the data, so data that begins with 0
  // names nothing and is refused below.
  for (const std::uint8_t byte : entry.data) {
    if (byte == 0) break;
    result.entryPoint += static_cast<char>(byte);
  }
  if (result.entryPoint.empty()) throw ResourceError("the plug-in's \"wx86\" property names no entry point");
  return result;
}

}  // namespace host
