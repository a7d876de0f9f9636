/*
 * Decodes one string-table block into its 16 UTF-8 strings through a bounds-checked ByteReader,
 * rejecting odd sizes, short blocks and non-zero trailing units.
 */
#include "host/resources/string_table.h"

#include <string>

namespace host {

StringBlock ParseStringBlock(Bytes block) {
  ByteReader reader(block, "string block");
  if (block.size() % 2 != 0)
    reader.Fail("a block of " + std::to_string(block.size()) + " bytes is not a whole number of 16-bit units");
  StringBlock strings;
  for (std::size_t i = 0; i < strings.size(); ++i) {
    const std::string position = "string " + std::to_string(i) + " of the block";
    if (reader.AtEnd()) reader.Fail("the block ends before " + position);
    const std::uint16_t length = reader.U16(position + " length");
    strings[i] = reader.Utf16(length, position);
  }
  // A block of 16 empty strings plus one zero unit (34 bytes) is accepted; any non-zero unit after
  // the 16th string fails.
  while (!reader.AtEnd())
    if (reader.U16("padding") != 0) reader.Fail("non-zero data after the 16th string");
  return strings;
}

}  // namespace host
