// String tables: strings are stored in blocks of 16. String id n lives in the
// block whose resource id is n / 16 + 1, at position n % 16; each position is
// a 16-bit length followed by that many UTF-16 code units (no terminator).
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "host/resources/byte_reader.h"

namespace host {

using StringBlock = std::array<std::string, 16>;

/// Resource id of the block that holds string `id`.
constexpr std::uint16_t StringBlockId(std::uint16_t id) { return static_cast<std::uint16_t>(id / 16 + 1); }
/// Position of string `id` within its block.
constexpr std::size_t StringBlockIndex(std::uint16_t id) { return id % 16; }

/// The 16 strings of one block, as UTF-8. Throws ResourceError when the block
/// is an odd number of bytes, ends before its 16th string, or a length runs
/// past the end. Zero bytes after the 16th string (padding) are accepted.
StringBlock ParseStringBlock(Bytes block);

}  // namespace host
