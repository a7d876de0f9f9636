// The plug-in property list (resource type "PIPL"), by which a host
// recognises a library as a plug-in and finds its entry point. All integers
// are little-endian; a four-character code is a 32-bit integer with the first
// character in its most significant byte, so "ADBE" is stored as "EBDA".
//
//   header word (16 bits, 1), list version (32 bits, 0), property count (32),
//   then each property: vendor code, key code, id (int32), data length
//   (int32), data, zero bytes up to a multiple of 4.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/resources/byte_reader.h"

namespace host {

/// Resource type name and id of the property list.
inline constexpr const char kPropertyListType[] = "PIPL";
inline constexpr std::uint16_t kPropertyListId = 16000;

struct PluginProperty {
  std::uint32_t vendor = 0;
  std::uint32_t key = 0;
  std::int32_t id = 0;
  std::vector<std::uint8_t> data;  // as long as the stored length; padding left out
};

struct PropertyList {
  std::uint16_t headerWord = 0;
  std::uint32_t version = 0;
  std::vector<PluginProperty> properties;

  /// The first property with this vendor and key, or null.
  const PluginProperty* Find(std::uint32_t vendor, std::uint32_t key) const;
};

/// The four-character code of `text` ("SPEA" -> 0x53504541).
constexpr std::uint32_t FourCharCode(const char (&text)[5]) {
  return (std::uint32_t{static_cast<unsigned char>(text[0])} << 24) |
         (std::uint32_t{static_cast<unsigned char>(text[1])} << 16) |
         (std::uint32_t{static_cast<unsigned char>(text[2])} << 8) | std::uint32_t{static_cast<unsigned char>(text[3])};
}
/// The four characters of a code, with anything unprintable as \xNN.
std::string FourCharText(std::uint32_t code);

/// Parses the list. Throws ResourceError when a header or a property runs
/// past the end, or a length is negative. Padding after the last property's
/// data may be missing; bytes after the last property are ignored.
PropertyList ParsePropertyList(Bytes data);

/// What a host needs from the list to load the plug-in.
struct PluginProperties {
  std::string kind;              // "SPEA"
  std::int32_t interfaceVersion = 0;  // 2
  std::string entryPoint;        // from "wx86": "PluginMain"
};

inline constexpr const char kPluginKind[] = "SPEA";
inline constexpr std::int32_t kPluginInterfaceVersion = 2;

/// Parses the list and checks it describes a plug-in this host can load: the
/// vendor "ADBE" property "kind" must be "SPEA", "ivrs" must be 2, and "wx86"
/// must name the entry point. Otherwise throws ResourceError with a sentence
/// that says what was found, e.g. the plug-in's kind is "8BFM", not "SPEA".
PluginProperties ReadPluginProperties(Bytes data);

}  // namespace host
