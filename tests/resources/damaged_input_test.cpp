// The reader refuses damaged resources with a ResourceError that says what is
// wrong, and never reads outside the bytes it is given (the sanitize preset
// runs these under AddressSanitizer and UndefinedBehaviorSanitizer).
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "compiled.h"
#include "host/resources/bitmap.h"
#include "host/resources/dialog_template.h"
#include "host/resources/plugin_properties.h"
#include "host/resources/res_file.h"
#include "host/resources/string_table.h"
#include "host/resources/version_info.h"

namespace {

using ByteVector = std::vector<std::uint8_t>;

// Little-endian bytes, written field by field.
struct Builder {
  ByteVector bytes;
  Builder& U8(std::uint8_t v) { bytes.push_back(v); return *this; }
  // Low byte first, so U16(0x1030) appends 0x30 then 0x10; U32 builds on this the same way, giving
  // the little-endian order every reader here expects.
  Builder& U16(std::uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }
  Builder& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
  // Each char becomes one 16-bit unit holding its byte value, then a zero unit unless terminated
  // is false; the unterminated form lets cases build names and strings that run to the end of the
  // data.
  Builder& Text(const char* text, bool terminated = true) {
    for (const char* c = text; *c != '\0'; ++c) U16(static_cast<unsigned char>(*c));
    return terminated ? U16(0) : *this;
  }
  Builder& Raw(const ByteVector& more) { bytes.insert(bytes.end(), more.begin(), more.end()); return *this; }
  // Pads relative to the start of this builder's own vector, so it matches file alignment only
  // when the result is later placed at a multiple of 4.
  Builder& Align4() { while (bytes.size() % 4 != 0) U8(0); return *this; }
  Builder& Code(const char (&code)[5]) { return U32(host::FourCharCode(code)); }
  // Returns a copy, so the builder can still be patched or extended afterwards.
  ByteVector Done() const { return bytes; }
};

// .res entry with number type and name, header of 32 bytes.
ByteVector ResEntry(std::uint16_t type, std::uint16_t name, const ByteVector& data) {
  // Fields follow the .res entry header: data size, header size, type and name each as a
  // 0xFFFF-flagged number, data version, memory flags, language, version and characteristics. That
  // is 4+4+4+4+4+2+2+4+4 = 32 bytes, which matches the header size written. The data is then
  // padded to 4.
  return Builder()
      .U32(static_cast<std::uint32_t>(data.size())).U32(32)
      .U16(0xFFFF).U16(type).U16(0xFFFF).U16(name)
      .U32(0).U16(0x1030).U16(0x0409).U32(0).U32(0)
      .Raw(data).Align4().Done();
}
// Type 0, name 0 and no data give 32 bytes, the empty entry the .res cases expect at the start of
// every file.
const ByteVector kMarker = ResEntry(0, 0, {});

// Style, extended style, item count, x, y, cx, cy, then empty menu and class, caption, font size
// and face. Header fields up to cy take 18 bytes, so cutting to 10 stops just before x. With the
// caption "Caption", cutting to 26 leaves only "Ca" after the two empty words at 18 and 20, and no
// NUL.
ByteVector DialogHeader(std::uint16_t items, const char* caption = "Box") {
  return Builder().U32(0x80C000C0).U32(0).U16(items).U16(0).U16(0).U16(100).U16(50)
      .U16(0).U16(0).Text(caption).U16(8).Text("MS Sans Serif").Done();
}
// Style, extended style, x, y, cx, cy, id, class as 0xFFFF plus 0x80, text "OK", creation size: 30
// bytes. After the 60-byte DialogHeader(1), an item ends at 90, and aligning a second item needs 2
// more bytes. A creation size of 10 asks for 8 bytes after the size word, so it counts itself.
ByteVector DialogItem(std::uint16_t creationSize = 0) {
  return Builder().U32(0x50010001).U32(0).U16(1).U16(2).U16(30).U16(10).U16(1)
      .U16(0xFFFF).U16(0x80).Text("OK").U16(creationSize).Done();
}

struct Property {
  const char* key;
  ByteVector data;
};
// Header of version, a zero word and the count (10 bytes), then per property: vendor "ADBE", key,
// a zero word, length, data and zero fill to 4. For a list holding only "kind", the length
// occupies bytes 22 to 25, so byte 25 is its top byte.
ByteVector PropertyList(const std::vector<Property>& properties) {
  Builder b;
  b.U16(1).U32(0).U32(static_cast<std::uint32_t>(properties.size()));
  for (const Property& p : properties) {
    std::uint32_t key = 0;
    // Packs the first four chars with the first one highest; the key must have at least four
    // chars.
    for (int i = 0; i < 4; ++i) key = (key << 8) | static_cast<unsigned char>(p.key[i]);
    b.Code("ADBE").U32(key).U32(0);
    b.U32(static_cast<std::uint32_t>(p.data.size())).Raw(p.data);
    for (std::size_t fill = p.data.size(); fill % 4 != 0; ++fill) b.U8(0);
  }
  return b.Done();
}
ByteVector CodeData(const char (&code)[5]) { return Builder().Code(code).Done(); }
ByteVector IntData(std::uint32_t value) { return Builder().U32(value).Done(); }
// Twelve bytes, a multiple of 4, so PropertyList adds no fill; replacing it with four zero bytes
// gives an empty name.
const ByteVector kEntryName{'P', 'l', 'u', 'g', 'i', 'n', 'M', 'a', 'i', 'n', 0, 0};

ByteVector BitmapHeader(std::int32_t width, std::int32_t height, std::uint16_t bits, std::uint32_t compression = 0,
                        std::uint32_t headerSize = 40, std::uint32_t colours = 0) {
  // A 40-byte info header: size, width, height, one plane, bit count, compression, image size 0,
  // two resolutions, colours used and important. Cutting to 20 ends right after compression. The
  // signed sizes are stored through their unsigned bit patterns, so -2000000000 survives.
  return Builder().U32(headerSize).U32(static_cast<std::uint32_t>(width)).U32(static_cast<std::uint32_t>(height))
      .U16(1).U16(bits).U32(compression).U32(0).U32(2834).U32(2834).U32(colours).U32(0).Done();
}

// A version node: length, value length, type, key, value, children.
ByteVector VersionNode(const char* key, const ByteVector& value, std::uint16_t valueLength, std::uint16_t type,
                       const std::vector<ByteVector>& children = {}, int lengthChange = 0) {
  Builder b;
  // The length is written as 0 here and filled in after the children are known; the value starts
  // 4-aligned after the key.
  b.U16(0).U16(valueLength).U16(type).Text(key).Align4().Raw(value);
  for (const ByteVector& child : children) b.Align4().Raw(child);
  // The length covers header, key, value and children but no trailing padding; lengthChange lets a
  // case lie about it, and the cast truncates to 16 bits. For "040904b0", 6 header bytes plus an
  // 18-byte key give 24, and a change of 40 claims 64.
  const auto length = static_cast<std::uint16_t>(static_cast<int>(b.bytes.size()) + lengthChange);
  // Length goes back into the first two bytes, low byte first, like Builder::U16.
  b.bytes[0] = length & 0xFF;
  b.bytes[1] = length >> 8;
  return b.Done();
}
ByteVector FixedInfo(std::uint32_t signature = host::kFixedFileInfoSignature) {
  Builder b;
  b.U32(signature);
  // Signature plus 12 zero words gives 52 bytes, the size the version reader is checked against.
  for (int i = 0; i < 12; ++i) b.U32(0);
  return b.Done();
}

using Parser = std::function<void(host::Bytes)>;
// Each wrapper drops the reader's result, so every case is judged only by whether and what it
// throws.
const Parser kResFile = [](host::Bytes b) { host::ParseResFile(b); };
const Parser kStrings = [](host::Bytes b) { host::ParseStringBlock(b); };
const Parser kDialog = [](host::Bytes b) { host::ParseDialogTemplate(b); };
const Parser kPipl = [](host::Bytes b) { host::ParsePropertyList(b); };
const Parser kPlugin = [](host::Bytes b) { host::ReadPluginProperties(b); };
const Parser kBitmap = [](host::Bytes b) { host::ParseBitmap(b); };
const Parser kVersion = [](host::Bytes b) { host::ParseVersionInfo(b); };

struct DamageCase {
  const char* name;
  Parser parser;
  ByteVector bytes;
  // Matched as a substring of what(), so wording around the fragment may change.
  const char* message;  // a part of the refusal
};

ByteVector Concat(std::initializer_list<ByteVector> parts) {
  ByteVector all;
  for (const ByteVector& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}
// resize would also grow with zeros, but the cases only use it to shorten.
ByteVector Cut(ByteVector bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}
ByteVector Patch(ByteVector bytes, std::size_t at, std::uint8_t value) {
  // at() throws std::out_of_range for an index past the end, which no handler below catches.
  bytes.at(at) = value;
  return bytes;
}

const std::vector<DamageCase>& DamageCases() {
  // Built once on first use. Traces: Cut(kMarker, 6) reads the 4-byte data size, then finds 2 of
  // the 4 header-size bytes. The cut second entry keeps its 32-byte header and 16 of 64 data
  // bytes. A string block is 16 length-prefixed strings, so 4 zero bytes hold two empty strings
  // and 32 hold all sixteen. For 2x2 at 24 bits, rows pad from 6 to 8 bytes. An 8-bit bitmap with
  // no colour count implies 256 four-byte entries, 1024 bytes.
  static const std::vector<DamageCase> cases{
      // .res files
      {"empty resource file", kResFile, {}, "the file is empty"},
      {"resource header cut short", kResFile, Cut(kMarker, 6), "entry header size needs 4 bytes but only 2 remain"},
      {"resource header size below 32", kResFile, Patch(kMarker, 4, 16), "below the smallest possible"},
      {"resource header size past the end", kResFile, Patch(kMarker, 4, 200), "runs past the end"},
      {"resource data past the end", kResFile, Concat({kMarker, Cut(ResEntry(6, 1, ByteVector(64)), 48)}),
       "has 64 bytes of data but only 16 remain"},
      {"resource file without its marker", kResFile, ResEntry(6, 1, ByteVector(4)),
       "does not begin with the empty entry"},
      {"resource name without terminator", kResFile,
       Concat({kMarker, Builder().U32(0).U32(32).U16(0xFFFF).U16(6).Text("ABCDEFGHIJKL", false).Done()}),
       "name has no terminating NUL"},

      // string blocks
      {"odd-sized string block", kStrings, ByteVector(33), "is not a whole number of 16-bit units"},
      {"string length past the end", kStrings, Builder().U16(5).Text("ab", false).Done(),
       "string 0 of the block of 5 characters runs past the end"},
      {"string block with two of sixteen strings", kStrings, ByteVector(4), "the block ends before string 2"},
      {"data after the sixteenth string", kStrings, Concat({ByteVector(32), Builder().U16(7).Done()}),
       "non-zero data after the 16th string"},

      // dialog templates
      {"dialog header cut short", kDialog, Cut(DialogHeader(0), 10), "dialog x needs 2 bytes"},
      {"dialog caption without terminator", kDialog, Cut(DialogHeader(0, "Caption"), 26),
       "caption has no terminating NUL"},
      {"dialog item count past the end", kDialog, DialogHeader(1000), "an item count of 1000 cannot fit"},
      {"dialog with fewer items than its count", kDialog, Concat({DialogHeader(2), DialogItem()}),
       "item 2 alignment needs 2 bytes but only 0 remain"},
      {"dialog item creation data past the end", kDialog, Concat({DialogHeader(1), DialogItem(10)}),
       "item 1 creation data needs 8 bytes but only 0 remain"},
      {"extended dialog cut short", kDialog, Builder().U16(1).U16(0xFFFF).U32(0).U32(0).Done(),
       "style needs 4 bytes"},

      // property lists
      {"property list header cut short", kPipl, ByteVector(5), "list version needs 4 bytes but only 3 remain"},
      {"property count past the end", kPipl, Builder().U16(1).U32(0).U32(1000).Done(),
       "a count of 1000 properties cannot fit"},
      {"property data past the end", kPipl,
       Cut(PropertyList({{"kind", CodeData("SPEA")}, {"wx86", ByteVector(100)}}), 60),
       "property 2 data (\"wx86\") needs 100 bytes"},
      {"negative property length", kPipl, Patch(PropertyList({{"kind", CodeData("SPEA")}}), 25, 0x80),
       "has a negative data length"},

      // plug-in properties a host cannot load
      {"kind other than SPEA", kPlugin,
       PropertyList({{"kind", CodeData("8BFM")}, {"ivrs", IntData(2)}, {"wx86", kEntryName}}),
       "the plug-in's kind is \"8BFM\", not \"SPEA\""},
      {"interface version other than 2", kPlugin,
       PropertyList({{"kind", CodeData("SPEA")}, {"ivrs", IntData(3)}, {"wx86", kEntryName}}),
       "the plug-in's interface version is 3, not 2"},
      {"no kind", kPlugin, PropertyList({{"ivrs", IntData(2)}, {"wx86", kEntryName}}),
       "has no \"kind\" property"},
      {"kind too short", kPlugin, PropertyList({{"kind", {'S', 'P'}}, {"ivrs", IntData(2)}, {"wx86", kEntryName}}),
       "\"kind\" property holds 2 bytes, fewer than the 4"},
      {"no interface version", kPlugin, PropertyList({{"kind", CodeData("SPEA")}, {"wx86", kEntryName}}),
       "has no \"ivrs\" property"},
      {"no entry point", kPlugin, PropertyList({{"kind", CodeData("SPEA")}, {"ivrs", IntData(2)}}),
       "has no \"wx86\" property"},
      {"empty entry point", kPlugin,
       PropertyList({{"kind", CodeData("SPEA")}, {"ivrs", IntData(2)}, {"wx86", ByteVector(4)}}),
       "names no entry point"},

      // bitmaps
      {"bitmap header cut short", kBitmap, Cut(BitmapHeader(2, 2, 24), 20), "image size needs 4 bytes"},
      {"core bitmap header", kBitmap, BitmapHeader(2, 2, 24, 0, 12), "is not a device-independent bitmap header"},
      {"bitmap rows past the end", kBitmap, Concat({BitmapHeader(2, 2, 24), ByteVector(8)}),
       "2 rows of 8 bytes run past the end"},
      {"bitmap of 16 bits per pixel", kBitmap, Concat({BitmapHeader(2, 2, 16), ByteVector(16)}),
       "16 bits per pixel is not supported"},
      {"compressed bitmap", kBitmap, Concat({BitmapHeader(2, 2, 8, 1), ByteVector(16)}),
       "compression 1 is not supported"},
      {"bitmap of no width", kBitmap, BitmapHeader(0, 2, 24), "a size of 0 by 2 pixels is not supported"},
      {"bitmap of huge height", kBitmap, BitmapHeader(1, -2000000000, 24), "is not supported"},
      {"colour table past the end", kBitmap, Concat({BitmapHeader(1, 1, 8), ByteVector(40)}),
       "colour table needs 1024 bytes"},
      {"pixel beyond the colour table", kBitmap,
       Concat({BitmapHeader(1, 1, 8, 0, 40, 2), ByteVector(8), Builder().U32(5).Done()}),
       "uses colour 5 of a 2-colour table"},

      // version blocks
      {"version root past the end", kVersion, VersionNode("VS_VERSION_INFO", FixedInfo(), 52, 0, {}, 4),
       "runs past the block that holds it"},
      {"version root of another name", kVersion, VersionNode("VS_SOMETHING", FixedInfo(), 52, 0),
       "the root node is \"VS_SOMETHING\""},
      {"version fixed information short", kVersion, VersionNode("VS_VERSION_INFO", ByteVector(20), 20, 0),
       "it is 20 bytes, not 52"},
      {"version fixed information unsigned", kVersion, VersionNode("VS_VERSION_INFO", FixedInfo(0x12345678), 52, 0),
       "the signature is not 0xFEEF04BD"},
      {"version binary value past the node", kVersion, VersionNode("VS_VERSION_INFO", FixedInfo(), 300, 0),
       "value of 300 bytes runs past the node's end"},
      {"version child past its parent", kVersion,
       VersionNode("VS_VERSION_INFO", FixedInfo(), 52, 0,
                   {VersionNode("StringFileInfo", {}, 0, 1, {VersionNode("040904b0", {}, 0, 1, {}, 40)})}),
       "string table 1 of 64 bytes runs past the block that holds it"},
      {"version node shorter than its header", kVersion,
       VersionNode("VS_VERSION_INFO", FixedInfo(), 52, 0, {Builder().U16(2).U16(0).U16(0).Done()}),
       "block 1 has a length of 2, less than its own header"},
  };
  return cases;
}

// Every case runs inside one test; SCOPED_TRACE names the failing case.
TEST(DamagedInput, IsRefusedWithAMessageSayingWhatIsWrong) {
  for (const DamageCase& c : DamageCases()) {
    SCOPED_TRACE(c.name);
    try {
      c.parser(c.bytes);
      // Reached only if the reader returned, which counts as a failure.
      ADD_FAILURE() << "accepted";
    } catch (const host::ResourceError& error) {
      // Exceptions other than ResourceError are not caught, so they stop the test instead of
      // passing.
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}

// The builders above make well-formed data when left undamaged, so the
// refusals come from the damage alone.
TEST(DamagedInput, UndamagedFixturesAreAccepted) {
  // A marker plus one 32-byte entry, the smallest undamaged .res file the cases build on.
  EXPECT_NO_THROW(host::ParseResFile(Concat({kMarker, ResEntry(6, 1, ByteVector(32))})));
  EXPECT_NO_THROW(host::ParseStringBlock(ByteVector(32)));
  // The one item must follow the header without being counted short, which the "fewer items" case
  // relies on.
  const host::DialogTemplate dialog = host::ParseDialogTemplate(Concat({DialogHeader(1), DialogItem()}));
  ASSERT_EQ(dialog.items.size(), 1u);
  EXPECT_EQ(dialog.items[0].text, host::NameOrId::Name("OK"));
  const host::PluginProperties properties = host::ReadPluginProperties(
      PropertyList({{"kind", CodeData("SPEA")}, {"ivrs", IntData(2)}, {"wx86", kEntryName}}));
  EXPECT_EQ(properties.entryPoint, "PluginMain");
  // Data of a length that is not a multiple of 4 is filled up to one.
  const host::PropertyList filled = host::ParsePropertyList(PropertyList({{"abcd", {1, 2, 3}}, {"ivrs", IntData(2)}}));
  ASSERT_EQ(filled.properties.size(), 2u);
  EXPECT_EQ(filled.properties[0].data, (ByteVector{1, 2, 3}));
  EXPECT_EQ(host::FourCharText(filled.properties[1].key), "ivrs");
  EXPECT_EQ(filled.properties[1].data, IntData(2));
  const host::Bitmap bitmap =
      host::ParseBitmap(Concat({BitmapHeader(1, 1, 8, 0, 40, 2), Builder().U32(0x00FF0000).U32(0x000000FF).Done(),
                                Builder().U32(1).Done()}));
  EXPECT_EQ(bitmap.At(0, 0), (host::Rgb{0, 0, 255}));
  const host::VersionInfo version = host::ParseVersionInfo(VersionNode(
      "VS_VERSION_INFO", FixedInfo(), 52, 0,
      {VersionNode("StringFileInfo", {}, 0, 1,
                   {VersionNode("040904b0", {}, 0, 1, {VersionNode("Key", Builder().Text("Value").Done(), 6, 1)})})}));
  ASSERT_EQ(version.stringTables.size(), 1u);
  EXPECT_EQ(*version.stringTables[0].Find("Key"), "Value");
}

TEST(DialogTemplates, ExtendedLayoutReadsIntoTheSameRecord) {
  // Extended order: version 1 and 0xFFFF, help id, extended style, style, item count, x, y, cx,
  // cy, menu id 9, class, caption, then point size, weight, italic and charset bytes before the
  // face name. The item carries a help id first and a 32-bit id, then class, text as an id and a
  // 3-byte creation size.
  const ByteVector bytes =
      Builder()
          .U16(1).U16(0xFFFF).U32(77).U32(0x100).U32(0x80C000C0).U16(1).U16(1).U16(2).U16(120).U16(60)
          .U16(0xFFFF).U16(9).Text("MyClass").Text("Extended").U16(9).U16(700).U8(1).U8(0).Text("Tahoma")
          .Align4()
          .U32(5).U32(0x4).U32(0x50000000).U16(3).U16(4).U16(50).U16(12).U32(70000)
          .Text("Custom").U16(0xFFFF).U16(16502).U16(3).U8(7).U8(8).U8(9)
          .Done();
  const host::DialogTemplate dialog = host::ParseDialogTemplate(bytes);
  EXPECT_TRUE(dialog.extended);
  EXPECT_EQ(dialog.helpId, 77u);
  EXPECT_EQ(dialog.exStyle, 0x100u);
  EXPECT_EQ(dialog.style, 0x80C000C0u);
  EXPECT_EQ(dialog.menu, host::NameOrId::Id(9));
  EXPECT_EQ(dialog.windowClass, host::NameOrId::Name("MyClass"));
  EXPECT_EQ(dialog.caption, "Extended");
  EXPECT_EQ(dialog.fontSize, 9);
  EXPECT_EQ(dialog.fontWeight, 700);
  EXPECT_TRUE(dialog.fontItalic);
  EXPECT_EQ(dialog.fontName, "Tahoma");
  ASSERT_EQ(dialog.items.size(), 1u);
  const host::DialogItem& item = dialog.items[0];
  EXPECT_EQ(item.helpId, 5u);
  EXPECT_EQ(item.exStyle, 0x4u);
  EXPECT_EQ(item.style, 0x50000000u);
  EXPECT_EQ(item.id, 70000) << "extended templates keep 32-bit ids";
  EXPECT_EQ(item.windowClass, host::NameOrId::Name("Custom"));
  EXPECT_EQ(item.text, host::NameOrId::Id(16502));
  EXPECT_EQ(item.creationData, (ByteVector{7, 8, 9})) << "the size does not count itself here";
}

// ---------------------------------------------------------------------------
// Every way of cutting or overwriting the real resources.

Parser ParserFor(const host::ResourceEntry& entry) {
  // Named types are read as plug-in property lists; only four numbered types have readers, and any
  // other number yields an empty Parser.
  if (!entry.type.isId) return kPlugin;
  switch (entry.type.id) {
    case host::kTypeDialog: return kDialog;
    case host::kTypeString: return kStrings;
    case host::kTypeBitmap: return kBitmap;
    case host::kTypeVersion: return kVersion;
    default: return nullptr;
  }
}

TEST(DamagedInput, EveryTruncationOfEachCompiledResourceIsRefused) {
  for (const host::ResourceEntry& entry : tidyline_test::CompiledSource()->Entries()) {
    const Parser parse = ParserFor(entry);
    // An entry of a type with no reader fails here before its data is tried.
    ASSERT_TRUE(parse) << host::Describe(entry.type);
    SCOPED_TRACE(host::Describe(entry.type) + " " + host::Describe(entry.name));
    // The whole entry must parse, so each refusal below is caused by the cut alone.
    EXPECT_NO_THROW(parse(entry.data));
    // Every strict prefix, from zero bytes up, must be refused; a shortened resource must never
    // read as valid.
    for (std::size_t size = 0; size < entry.data.size(); ++size) {
      // A copy of exactly `size` bytes, so that a read past it is a heap overflow.
      const ByteVector prefix(entry.data.begin(), entry.data.begin() + static_cast<std::ptrdiff_t>(size));
      EXPECT_THROW(parse(prefix), host::ResourceError) << "cut to " << size << " bytes";
    }
  }
}

TEST(DamagedInput, EveryTruncationOfTheResourceFileParsesOrIsRefused) {
  std::ifstream in(TIDYLINE_RES_FILE, std::ios::binary);
  // Read as raw bytes; the empty check catches a missing or unreadable TIDYLINE_RES_FILE.
  const ByteVector file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(file.empty());
  // Includes the full size. A prefix may end exactly between entries and still be a valid file, so
  // either outcome is allowed. The only requirements are at most 9 entries and no other exception.
  for (std::size_t size = 0; size <= file.size(); ++size) {
    const ByteVector prefix(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size));
    try {
      const std::vector<host::ResourceEntry> entries = host::ParseResFile(prefix);
      EXPECT_LE(entries.size(), 9u);
    } catch (const host::ResourceError&) {
    }
  }
}

TEST(DamagedInput, OverwritingAnyByteOfACompiledResourceNeverEscapesTheReader) {
  for (const host::ResourceEntry& entry : tidyline_test::CompiledSource()->Entries()) {
    const Parser parse = ParserFor(entry);
    SCOPED_TRACE(host::Describe(entry.type) + " " + host::Describe(entry.name));
    // Of the picture, only the header and the first pixels: the rest are
    // just colours.
    const std::size_t end = entry.type == host::NameOrId::Id(host::kTypeBitmap) ? 64 : entry.data.size();
    for (std::size_t at = 0; at < end; ++at) {
      // Zero, the largest positive signed byte and all bits set, which stress counts, lengths and
      // sign handling.
      for (const std::uint8_t value : {std::uint8_t{0x00}, std::uint8_t{0x7F}, std::uint8_t{0xFF}}) {
        try {
          // Patch copies the original each time, so only one byte is ever changed. The test makes
          // no expectation, so it fails only through an escaping exception or a sanitizer report.
          parse(Patch(entry.data, at, value));
        } catch (const host::ResourceError&) {
        }
      }
    }
  }
}

}  // namespace
