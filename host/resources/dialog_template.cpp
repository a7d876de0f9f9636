/*
 * Turns a dialog template's bytes into a DialogTemplate. ParseDialogTemplate picks the standard or
 * extended layout from the first two words and reads the window header. It reads the font fields
 * only when DS_SETFONT is set, then calls ReadItem once per item; ReadItem and the header share
 * ReadGeometry. Every field comes from one ByteReader in strict order, so a short template throws
 * ResourceError naming the field that ran out.
 */
#include "host/resources/dialog_template.h"

#include <string>

namespace host {

namespace {

constexpr std::uint16_t kExtendedSignature = 0xFFFF;

void ReadGeometry(ByteReader& reader, const std::string& what, std::int16_t& x, std::int16_t& y, std::int16_t& width,
                  std::int16_t& height) {
  x = reader.I16(what + " x");
  y = reader.I16(what + " y");
  width = reader.I16(what + " width");
  height = reader.I16(what + " height");
}

DialogItem ReadItem(ByteReader& reader, bool extended, std::size_t index) {
  const std::string what = "item " + std::to_string(index + 1);
  // Each item starts on a 4-byte boundary counted from the start of the template, whatever the
  // length of the strings before it.
  reader.Align(4, what + " alignment");
  DialogItem item;
  // The extended layout puts the help id first and the style third; the standard layout has the
  // style before the extended style and no help id.
  if (extended) {
    item.helpId = reader.U32(what + " help id");
    item.exStyle = reader.U32(what + " extended style");
    item.style = reader.U32(what + " style");
  } else {
    item.style = reader.U32(what + " style");
    item.exStyle = reader.U32(what + " extended style");
  }
  ReadGeometry(reader, what, item.x, item.y, item.width, item.height);
  // A standard id is 16 bits read as signed, so a stored 0xFFFF becomes -1; an extended id is a
  // full 32-bit value.
  item.id = extended ? reader.I32(what + " id") : reader.I16(what + " id");
  item.windowClass = reader.NameOrOrdinal(what + " class");
  item.text = reader.NameOrOrdinal(what + " text");
  // Worked example: a standard size of 6 gives 4 bytes of creation data, and 0 or 1 gives none
  // rather than wrapping below zero.
  const std::uint16_t extra = reader.U16(what + " creation data size");
  // In a standard template the size counts itself; in an extended one not.
  const std::size_t dataSize = extended ? extra : (extra >= 2 ? extra - 2u : 0u);
  const Bytes data = reader.Take(dataSize, what + " creation data");
  item.creationData.assign(data.begin(), data.end());
  return item;
}

}  // namespace

// Linear search returning the first match, so when ids repeat, as several -1 static texts can,
// only the earliest is found.
const DialogItem* DialogTemplate::FindItem(std::int32_t id) const {
  for (const DialogItem& item : items)
    if (item.id == id) return &item;
  return nullptr;
}

DialogTemplate ParseDialogTemplate(Bytes data) {
  ByteReader reader(data, "dialog template");
  DialogTemplate dialog;

  const std::uint16_t version = reader.U16("version");
  const std::uint16_t signature = reader.U16("signature");
  // Only version 1 with signature 0xFFFF counts as extended. Anything else is standard, where
  // those four bytes are the style, hence the Seek back to 0.
  dialog.extended = version == 1 && signature == kExtendedSignature;
  if (dialog.extended) {
    dialog.helpId = reader.U32("help id");
    dialog.exStyle = reader.U32("extended style");
    dialog.style = reader.U32("style");
  } else {
    reader.Seek(0, "style");
    dialog.style = reader.U32("style");
    dialog.exStyle = reader.U32("extended style");
  }
  // In both layouts the item count comes before the window's coordinates.
  const std::uint16_t count = reader.U16("item count");
  ReadGeometry(reader, "dialog", dialog.x, dialog.y, dialog.width, dialog.height);
  dialog.menu = reader.NameOrOrdinal("menu");
  dialog.windowClass = reader.NameOrOrdinal("class");
  dialog.caption = reader.Utf16z("caption");

  if ((dialog.style & style::kDsSetFont) != 0) {
    dialog.hasFont = true;
    dialog.fontSize = reader.U16("font size");
    if (dialog.extended) {
      dialog.fontWeight = reader.U16("font weight");
      dialog.fontItalic = reader.U8("font italic") != 0;
      dialog.fontCharset = reader.U8("font character set");
    }
    dialog.fontName = reader.Utf16z("font name");
  }

  // Each item takes at least 24 bytes; a count the data cannot hold is
  // refused here rather than item by item.
  if (count > reader.Remaining() / 24 + 1)
    reader.Fail("an item count of " + std::to_string(count) + " cannot fit in the remaining " +
                std::to_string(reader.Remaining()) + " bytes");
  // The count check above ties this reservation to the size of the data, not to the stored count
  // alone.
  dialog.items.reserve(count);
  // Items are numbered from 1 in error messages.
  for (std::size_t i = 0; i < count; ++i) dialog.items.push_back(ReadItem(reader, dialog.extended, i));
  return dialog;
}

}  // namespace host
