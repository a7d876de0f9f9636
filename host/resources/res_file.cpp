#include "host/resources/res_file.h"

#include <string>

namespace host {

namespace {

// Data size, header size, the two shortest names (0xFFFF and a number each),
// data version, memory flags, language, version and characteristics.
constexpr std::uint32_t kSmallestHeader = 32;

ResourceEntry ReadEntry(ByteReader& file, std::uint32_t& dataSize, std::size_t& dataStart) {
  const std::size_t start = file.Offset();
  dataSize = file.U32("entry data size");
  const std::uint32_t headerSize = file.U32("entry header size");
  if (headerSize < kSmallestHeader)
    file.Fail("entry header size " + std::to_string(headerSize) + " is below the smallest possible, 32");
  if (headerSize > file.Size() - start)
    file.Fail("entry header of " + std::to_string(headerSize) + " bytes runs past the end");

  // The header's fields must lie within its declared size.
  ByteReader header(file.Take(headerSize - 8, "entry header"), "resource entry at byte " + std::to_string(start));
  ResourceEntry entry;
  entry.type = header.NameOrOrdinal("type");
  entry.name = header.NameOrOrdinal("name");
  // The names start 8 bytes into the entry, so 4-byte alignment of the
  // entry is alignment of offset 8 here: the same.
  header.Align(4, "padding after the name");
  entry.dataVersion = header.U32("data version");
  entry.memoryFlags = header.U16("memory flags");
  entry.language = header.U16("language");
  entry.version = header.U32("version");
  entry.characteristics = header.U32("characteristics");

  dataStart = start + headerSize;
  if (dataSize > file.Size() - dataStart)
    file.Fail("entry " + Describe(entry.type) + "/" + Describe(entry.name) + " has " + std::to_string(dataSize) +
              " bytes of data but only " + std::to_string(file.Size() - dataStart) + " remain");
  return entry;
}

}  // namespace

std::vector<ResourceEntry> ParseResFile(Bytes file) {
  ByteReader reader(file, "resource file");
  if (file.empty()) reader.Fail("the file is empty");

  std::vector<ResourceEntry> entries;
  bool first = true;
  while (!reader.AtEnd()) {
    std::uint32_t dataSize = 0;
    std::size_t dataStart = 0;
    ResourceEntry entry = ReadEntry(reader, dataSize, dataStart);
    reader.Seek(dataStart, "entry data");
    const Bytes data = reader.Take(dataSize, "entry data");
    if (first) {
      // A 32-bit resource file begins with an empty entry of type and name 0.
      if (dataSize != 0 || entry.type != NameOrId::Id(0) || entry.name != NameOrId::Id(0))
        throw ResourceError("resource file: does not begin with the empty entry of a 32-bit resource file");
      first = false;
    } else {
      entry.data.assign(data.begin(), data.end());
      entries.push_back(std::move(entry));
    }
    // Entries start on 4-byte boundaries; the last one may lack its padding.
    reader.Align(4, "padding after the entry data", true);
  }
  return entries;
}

}  // namespace host
