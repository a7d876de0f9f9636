// The version block (VERSIONINFO): a tree of nodes, each a 16-bit total
// length, a value length, a type (0 binary, 1 text), a UTF-16 key and a
// value, with children after it; everything aligned to 4 bytes. The root
// "VS_VERSION_INFO" holds the fixed file information; its children
// "StringFileInfo" (one string table per language and code page, of key and
// value pairs) and "VarFileInfo" ("Translation": language and code page pairs).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/resources/byte_reader.h"

namespace host {

inline constexpr std::uint32_t kFixedFileInfoSignature = 0xFEEF04BD;
inline constexpr std::uint16_t kVersionInfoId = 1;

struct FixedFileInfo {
  std::uint32_t signature = 0;
  std::uint32_t structVersion = 0;
  std::uint32_t fileVersionMs = 0, fileVersionLs = 0;
  std::uint32_t productVersionMs = 0, productVersionLs = 0;
  std::uint32_t fileFlagsMask = 0;
  std::uint32_t fileFlags = 0;
  std::uint32_t fileOs = 0;
  std::uint32_t fileType = 0;
  std::uint32_t fileSubtype = 0;
  std::uint32_t fileDateMs = 0, fileDateLs = 0;

  /// The four parts, most significant first: 10.0.4.0 is {10, 0, 4, 0}.
  std::array<std::uint16_t, 4> FileVersion() const { return Split(fileVersionMs, fileVersionLs); }
  std::array<std::uint16_t, 4> ProductVersion() const { return Split(productVersionMs, productVersionLs); }

 private:
  static std::array<std::uint16_t, 4> Split(std::uint32_t ms, std::uint32_t ls) {
    return {static_cast<std::uint16_t>(ms >> 16), static_cast<std::uint16_t>(ms & 0xFFFF),
            static_cast<std::uint16_t>(ls >> 16), static_cast<std::uint16_t>(ls & 0xFFFF)};
  }
};

struct VersionStringTable {
  std::string key;  // language and code page in hex, e.g. "040904b0"
  std::vector<std::pair<std::string, std::string>> values;

  /// The value of `name`, or null.
  const std::string* Find(std::string_view name) const;
};

struct Translation {
  std::uint16_t language = 0;
  std::uint16_t codePage = 0;
  friend bool operator==(const Translation&, const Translation&) = default;
};

struct VersionInfo {
  FixedFileInfo fixed;
  std::vector<VersionStringTable> stringTables;
  std::vector<Translation> translations;
};

/// Parses a version block. Throws ResourceError when a node's length runs
/// past its parent, the root is not "VS_VERSION_INFO", the fixed information
/// is short or lacks its signature. Nodes it
/// does not know are skipped.
VersionInfo ParseVersionInfo(Bytes data);

}  // namespace host
