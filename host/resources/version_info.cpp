/*
 * Walks a version block as a tree of nodes. ReadNode decodes one node's header, key and value and
 * checks that it fits inside its parent. ForEachChild visits a parent's children in order, and
 * every call shares one ByteReader whose offset it moves. ParseVersionInfo reads the root and
 * decodes its value as the fixed information. It then descends into the StringFileInfo tables and
 * the Translation variable of VarFileInfo, skipping other blocks. Offsets are absolute within the
 * block, so 4-byte alignment counts from the block's start.
 */
#include "host/resources/version_info.h"

#include <string>

namespace host {

namespace {

constexpr std::uint16_t kTextValue = 1;
// Thirteen 32-bit fields, as ReadFixedInfo reads them: 13 × 4 = 52 bytes.
constexpr std::size_t kFixedInfoSize = 52;
constexpr std::size_t kNodeHeader = 6;  // length, value length, type

// One node: where it lies, its key, its value's bytes, where its children
// start. Offsets are from the start of the block, so alignment is absolute.
struct Node {
  std::size_t end = 0;
  std::string key;
  std::uint16_t type = 0;
  Bytes value;
  std::size_t childrenStart = 0;
};

// Reads the node at the reader's offset, which must end by `limit` (where its
// parent ends).
Node ReadNode(ByteReader& reader, std::size_t limit, const std::string& where) {
  const std::size_t start = reader.Offset();
  const std::uint16_t length = reader.U16(where + " length");
  if (length < kNodeHeader)
    reader.Fail(where + " has a length of " + std::to_string(length) + ", less than its own header");
  // Compared as limit - start, which cannot wrap: every caller reads a node only at an offset
  // before its parent's end.
  if (length > limit - start)
    reader.Fail(where + " of " + std::to_string(length) + " bytes runs past the block that holds it, which ends at byte " +
                std::to_string(limit));
  Node node;
  node.end = start + length;
  const std::uint16_t valueLength = reader.U16(where + " value length");
  node.type = reader.U16(where + " type");
  node.key = reader.Utf16z(where + " key");
  // The key is read up to its terminator without regard to the node's end, so a key that crossed
  // it is rejected here.
  if (reader.Offset() > node.end) reader.Fail(where + " key runs past the node's end");
  reader.Align(4, where + " padding after the key", true);
  // Clamped because the padding after a key that fills the node can step past the node's end.
  const std::size_t valueStart = reader.Offset() < node.end ? reader.Offset() : node.end;
  // Text values count 16-bit characters and binary ones bytes, but some tools
  // count bytes for text too: a text value is cut at the node's end.
  std::size_t valueBytes = node.type == kTextValue ? std::size_t{valueLength} * 2 : valueLength;
  // E.g. a text value with valueLength 10 asks for 20 bytes; if only 12 lie before the node's end,
  // it is cut to 12, while a binary value that overruns fails.
  if (valueBytes > node.end - valueStart) {
    if (node.type != kTextValue)
      reader.Fail(where + " value of " + std::to_string(valueBytes) + " bytes runs past the node's end");
    valueBytes = node.end - valueStart;
  }
  // Seek back, since valueStart may be clamped below the offset that Align left.
  reader.Seek(valueStart, where + " value");
  node.value = reader.Take(valueBytes, where + " value");
  reader.Align(4, where + " padding after the value", true);
  // Clamped like valueStart, so a node with no room for children reports its own end, and
  // ForEachChild then finds none.
  node.childrenStart = reader.Offset() < node.end ? reader.Offset() : node.end;
  return node;
}

// Calls `visit` with each child of `parent`, leaving the reader after it.
template <typename Visit>
void ForEachChild(ByteReader& reader, const Node& parent, const std::string& where, Visit visit) {
  reader.Seek(parent.childrenStart, where);
  // The index is 1-based and only names the child in error messages.
  for (std::size_t index = 1;; ++index) {
    reader.Align(4, where + " padding", true);
    if (reader.Offset() >= parent.end) break;
    // Zero bytes up to the parent's end are padding, not a node.
    const std::size_t at = reader.Offset();
    if (reader.U16(where + " length") == 0) break;
    // The length was only peeked: ReadNode reads it again from `at`.
    reader.Seek(at, where);
    const Node child = ReadNode(reader, parent.end, where + " " + std::to_string(index));
    visit(child);
    // Seeking to the child's end steps past its children and padding, whether or not visit walked
    // them, and undoes wherever a nested walk left the reader.
    reader.Seek(child.end, where);
  }
}

// Decodes little-endian UTF-16, stopping at the first zero unit; an odd last byte is dropped.
std::string TextValue(const Node& node) {
  std::u16string text;
  for (std::size_t i = 0; i + 1 < node.value.size(); i += 2) {
    const auto c = static_cast<char16_t>(node.value[i] | (node.value[i + 1] << 8));
    if (c == 0) break;
    text += c;
  }
  return Utf16ToUtf8(text);
}

FixedFileInfo ReadFixedInfo(Bytes value) {
  ByteReader reader(value, "version block fixed information");
  // Checked before any read, so a short value fails with its size and not partway through a field.
  if (value.size() < kFixedInfoSize)
    reader.Fail("it is " + std::to_string(value.size()) + " bytes, not " + std::to_string(kFixedInfoSize));
  FixedFileInfo info;
  info.signature = reader.U32("signature");
  if (info.signature != kFixedFileInfoSignature) reader.Fail("the signature is not 0xFEEF04BD");
  info.structVersion = reader.U32("structure version");
  info.fileVersionMs = reader.U32("file version");
  info.fileVersionLs = reader.U32("file version");
  info.productVersionMs = reader.U32("product version");
  info.productVersionLs = reader.U32("product version");
  info.fileFlagsMask = reader.U32("file flags mask");
  info.fileFlags = reader.U32("file flags");
  info.fileOs = reader.U32("operating system");
  info.fileType = reader.U32("file type");
  info.fileSubtype = reader.U32("file subtype");
  info.fileDateMs = reader.U32("file date");
  info.fileDateLs = reader.U32("file date");
  return info;
}

}  // namespace

// Linear scan in stored order: with duplicate keys the first one wins. The pointer stays valid
// only while `values` is unchanged.
const std::string* VersionStringTable::Find(std::string_view name) const {
  for (const auto& [key, value] : values)
    if (key == name) return &value;
  return nullptr;
}

VersionInfo ParseVersionInfo(Bytes data) {
  ByteReader reader(data, "version block");
  // The root is bounded only by the data, so bytes after the root's length are ignored.
  const Node root = ReadNode(reader, data.size(), "root node");
  if (root.key != "VS_VERSION_INFO") reader.Fail("the root node is \"" + root.key + "\", not \"VS_VERSION_INFO\"");

  VersionInfo info;
  info.fixed = ReadFixedInfo(root.value);
  // Root children with other keys are skipped, and so are variables other than Translation.
  ForEachChild(reader, root, "block", [&](const Node& block) {
    if (block.key == "StringFileInfo") {
      ForEachChild(reader, block, "string table", [&](const Node& tableNode) {
        VersionStringTable table;
        table.key = tableNode.key;
        ForEachChild(reader, tableNode, "string", [&](const Node& string) {
          table.values.emplace_back(string.key, TextValue(string));
        });
        info.stringTables.push_back(std::move(table));
      });
    } else if (block.key == "VarFileInfo") {
      ForEachChild(reader, block, "variable", [&](const Node& variable) {
        if (variable.key != "Translation") return;
        ByteReader pairs(variable.value, "version block translations");
        // Reads pairs while four bytes remain; e.g. a 10-byte value gives two translations, and
        // its last 2 bytes are ignored.
        while (pairs.Remaining() >= 4) {
          Translation translation;
          translation.language = pairs.U16("language");
          translation.codePage = pairs.U16("code page");
          info.translations.push_back(translation);
        }
      });
    }
  });
  return info;
}

}  // namespace host
