// The compiled Tidyline.res checked against the resources the plug-in and the
// host rely on: property list bytes, dialog templates item by item, both
// string lists, the about picture's header and the version block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "compiled.h"

namespace {

using host::NameOrId;
using tidyline_test::Compiled;
using tidyline_test::CompiledSource;
namespace ws = host::style;

TEST(CompiledResources, HoldExactlyTheExpectedResourcesAllInEnglishUs) {
  const std::set<std::tuple<std::string, std::uint16_t>> expected{
      {"PIPL", 16000}, {"#5", 16050}, {"#5", 16051}, {"#5", 16100}, {"#5", 16200},
      {"#6", 1001},    {"#6", 1004},  {"#2", 16502}, {"#16", 1}};
  std::set<std::tuple<std::string, std::uint16_t>> found;
  for (const host::ResourceEntry& entry : CompiledSource()->Entries()) {
    ASSERT_TRUE(entry.name.isId) << host::Describe(entry.name);
    found.emplace(entry.type.isId ? "#" + std::to_string(entry.type.id) : entry.type.name, entry.name.id);
    EXPECT_EQ(entry.language, 1033) << host::Describe(entry.type) << " " << entry.name.id;
  }
  EXPECT_EQ(found, expected);
}

// ---------------------------------------------------------------------------
// Property list.

TEST(CompiledPropertyList, BytesAreLittleEndianWithCodesStoredBackwards) {
  const auto data = Compiled().Raw(NameOrId::Name("PIPL"), NameOrId::Id(16000));
  ASSERT_TRUE(data);
  ASSERT_EQ(data->size(), 78u);
  const std::vector<std::uint8_t> head(data->begin(), data->begin() + 10);
  EXPECT_EQ(head, (std::vector<std::uint8_t>{0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00}));
  EXPECT_EQ(std::string(data->begin() + 10, data->begin() + 18), "EBDAdnik");
  EXPECT_EQ(std::string(data->begin() + 26, data->begin() + 30), "AEPS");
}

TEST(CompiledPropertyList, ParsesToKindVersionAndEntryPoint) {
  const host::PropertyList list = Compiled().Properties();
  EXPECT_EQ(list.headerWord, 1);
  EXPECT_EQ(list.version, 0u);
  ASSERT_EQ(list.properties.size(), 3u);
  const std::uint32_t adbe = host::FourCharCode("ADBE");
  const char* const keys[] = {"kind", "ivrs", "wx86"};
  const std::size_t lengths[] = {4, 4, 12};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(list.properties[i].vendor, adbe);
    EXPECT_EQ(host::FourCharText(list.properties[i].key), keys[i]);
    EXPECT_EQ(list.properties[i].id, 0);
    EXPECT_EQ(list.properties[i].data.size(), lengths[i]);
  }
  const std::vector<std::uint8_t>& wx86 = list.properties[2].data;
  EXPECT_EQ(std::string(wx86.begin(), wx86.end()), std::string("PluginMain\0\0", 12));

  const auto data = Compiled().Raw(NameOrId::Name("PIPL"), NameOrId::Id(16000));
  const host::PluginProperties properties = host::ReadPluginProperties(*data);
  EXPECT_EQ(properties.kind, "SPEA");
  EXPECT_EQ(properties.interfaceVersion, 2);
  EXPECT_EQ(properties.entryPoint, "PluginMain");
}

// ---------------------------------------------------------------------------
// Dialog templates.

struct ExpectedDialog {
  std::uint16_t id;
  const char* caption;
  std::uint32_t style;
  std::int16_t width, height;
  std::size_t items;
};

constexpr ExpectedDialog kDialogs[] = {
    {16050, "About Tidyline", 0x90C800C0, 211, 94, 4},
    {16051, "Plug-in Error", 0x90C800C0, 185, 92, 4},
    {16100, "Tidyline", 0x80C000E0, 244, 148, 8},
    {16200, "Tidyline help", 0x80C000E0, 336, 396, 12},
};

TEST(CompiledDialogs, HeadersMatch) {
  for (const ExpectedDialog& want : kDialogs) {
    SCOPED_TRACE(want.id);
    const host::DialogTemplate dialog = Compiled().Dialog(want.id);
    EXPECT_FALSE(dialog.extended);
    EXPECT_EQ(dialog.style, want.style);
    EXPECT_EQ(dialog.exStyle, 0u);
    EXPECT_EQ(dialog.x, 0);
    EXPECT_EQ(dialog.y, 0);
    EXPECT_EQ(dialog.width, want.width);
    EXPECT_EQ(dialog.height, want.height);
    EXPECT_EQ(dialog.caption, want.caption);
    EXPECT_TRUE(dialog.menu.IsEmpty());
    EXPECT_TRUE(dialog.windowClass.IsEmpty());
    EXPECT_TRUE(dialog.hasFont);
    EXPECT_EQ(dialog.fontSize, 8);
    EXPECT_EQ(dialog.fontName, "MS Sans Serif");
    EXPECT_EQ(dialog.items.size(), want.items);
  }
}

constexpr std::uint16_t kButton = host::kClassButton;
constexpr std::uint16_t kStatic = host::kClassStatic;
constexpr std::uint32_t kDefButton = ws::kBsDefPushButton | ws::kTabStop;
constexpr std::uint32_t kButtonStyle = ws::kBsPushButton | ws::kTabStop;
constexpr std::uint32_t kLabel = ws::kSsLeft | ws::kGroup;
// Texts the table does not spell out; checked by their own tests.
constexpr const char* kAboutNotice = "<notice>";
constexpr const char* kPicture = "<picture 16502>";

const char* const kModeHelp[] = {
    "Makes lines perpendicular if they're running near 0 and 90 degrees. Hold down the Windows key when selecting "
    "the filter from the menu to bypass this dialog and go directly to this function.",
    "Makes lines perpendicular to the constrain angle set in the preferences. Hold down the Shift key when "
    "selecting the filter from the menu to bypass this dialog and go directly to this function.",
    "Makes lines perpendicular to the dominant axis in the selection, based on line length and angle. Hold down the "
    "Alt key when selecting the filter from the menu to bypass this dialog and go directly to this function.",
    "Makes the selected paths all straight lines with hard corners. Hold down the Control key while selecting the "
    "filter from the menu to bypass this dialog and go directly to this function.",
};

struct ExpectedItem {
  std::uint16_t dialog;
  std::int32_t id;
  std::uint16_t windowClass;
  std::uint32_t styles;  // beyond WS_CHILD and WS_VISIBLE
  const char* text;
  std::int16_t x, y, width, height;
};

// Every item of every dialog, in template order.
const ExpectedItem kItems[] = {
    {16050, 1, kButton, kDefButton, "OK", 15, 72, 40, 14},
    {16050, -1, kStatic, kLabel, "Tidyline, v 10", 75, 6, 131, 12},
    {16050, -1, kStatic, kLabel, kAboutNotice, 75, 20, 131, 70},
    {16050, 4, kStatic, ws::kSsBitmap, kPicture, 5, 7, 60, 24},

    {16051, 1, kButton, kDefButton, "OK", 127, 65, 50, 14},
    {16051, 2, kStatic, kLabel, "Message", 43, 12, 126, 28},
    {16051, 3, kStatic, kLabel, "Code", 13, 66, 30, 8},
    {16051, 4, kStatic, ws::kSsBlackFrame, "", 10, 10, 18, 20},

    {16100, 1, kButton, kDefButton, "OK", 156, 112, 68, 20},
    {16100, 2, kButton, kButtonStyle, "Cancel", 76, 112, 60, 20},
    {16100, 3, kButton, ws::kBsRadioButton, "Horizontal and vertical", 8, 32, 232, 16},
    {16100, 4, kButton, ws::kBsRadioButton, "Preferences constrain angle", 8, 48, 232, 16},
    {16100, 5, kButton, ws::kBsRadioButton, "Object's dominant axis", 8, 64, 232, 16},
    {16100, 6, kButton, ws::kBsRadioButton, "Just collapse control handles", 8, 80, 232, 16},
    {16100, 7, kStatic, kLabel, "Square objects along which axis?", 8, 8, 232, 24},
    {16100, 8, kButton, kButtonStyle, "Help", 8, 112, 56, 20},

    {16200, 1, kButton, kDefButton, "OK", 236, 352, 68, 20},
    {16200, 2, kStatic, kLabel, "Horizontal and vertical", 12, 12, 152, 20},
    {16200, 3, kStatic, kLabel, "Preferences constrain angle", 12, 88, 152, 20},
    {16200, 4, kStatic, kLabel, "Object's dominant axis", 12, 176, 152, 20},
    {16200, 5, kStatic, kLabel, "Just collapse control handles", 12, 264, 212, 20},
    {16200, 6, kStatic, kLabel, kModeHelp[0], 12, 32, 308, 44},
    {16200, 7, kStatic, kLabel, kModeHelp[1], 12, 108, 296, 60},
    {16200, 8, kStatic, kLabel, kModeHelp[2], 12, 196, 296, 60},
    {16200, 9, kStatic, kLabel, kModeHelp[3], 12, 284, 296, 56},
    {16200, 10, kStatic, ws::kSsEtchedHorz, "", 12, 80, 304, 0},
    {16200, 11, kStatic, ws::kSsEtchedHorz, "", 12, 168, 304, 0},
    {16200, 12, kStatic, ws::kSsEtchedHorz, "", 12, 257, 304, 0},
};

TEST(CompiledDialogs, EveryItemMatchesInTemplateOrder) {
  for (const ExpectedDialog& want : kDialogs) {
    const host::DialogTemplate dialog = Compiled().Dialog(want.id);
    std::size_t index = 0;
    for (const ExpectedItem& expected : kItems) {
      if (expected.dialog != want.id) continue;
      SCOPED_TRACE("dialog " + std::to_string(want.id) + ", item " + std::to_string(index + 1));
      ASSERT_LT(index, dialog.items.size());
      const host::DialogItem& item = dialog.items[index++];
      EXPECT_EQ(item.id, expected.id);
      EXPECT_TRUE(item.IsClass(static_cast<host::ControlClass>(expected.windowClass)))
          << host::Describe(item.windowClass);
      EXPECT_EQ(item.style, ws::kChild | ws::kVisible | expected.styles) << std::hex << item.style;
      EXPECT_EQ(item.exStyle, 0u);
      EXPECT_EQ(std::tie(item.x, item.y, item.width, item.height),
                std::tie(expected.x, expected.y, expected.width, expected.height));
      EXPECT_TRUE(item.creationData.empty());
      if (expected.text == kPicture) {
        EXPECT_EQ(item.text, NameOrId::Id(16502));
      } else if (expected.text != kAboutNotice) {
        EXPECT_EQ(item.text, NameOrId::Name(expected.text));
      }
    }
    EXPECT_EQ(index, dialog.items.size());
  }
}

TEST(CompiledDialogs, AboutNoticeIsTheLegalLineThenContactLinesSplitBySingleReturns) {
  const host::DialogTemplate about = Compiled().Dialog(16050);
  ASSERT_EQ(about.items.size(), 4u);
  const std::string notice = about.items[2].text.name;
  const std::string maker = *Compiled().Version().stringTables.at(0).Find("CompanyName");
  const std::string legalLine = notice.substr(0, notice.find('\r'));
  EXPECT_NE(legalLine.find("1997-2003"), std::string::npos) << legalLine;
  EXPECT_NE(legalLine.find(maker), std::string::npos) << legalLine;
  EXPECT_EQ(notice.find('\n'), std::string::npos);
  EXPECT_EQ(notice.find("\r\r"), std::string::npos);
  EXPECT_GE(std::count(notice.begin(), notice.end(), '\r'), 2) << "a legal line and contact lines";
}

// ---------------------------------------------------------------------------
// String lists.

struct ExpectedString {
  std::uint16_t id;
  const char* text;
};

constexpr ExpectedString kStrings[] = {
    {16000, "<Mac strings begin at index 1>"},
    {16001, "Paths"},
    {16002, "Tidyline"},
    {16003, ""},
    {16004, ""},
    {16005, "String 3 and 4 are purposely left blank"},
    {16006, ""}, {16007, ""}, {16008, ""}, {16009, ""}, {16010, ""},
    {16011, ""}, {16012, ""}, {16013, ""}, {16014, ""}, {16015, ""},

    {16048, ""},
    {16049, ""},
    {16050, "<Mac strings begin at index 1>"},
    {16051, "-108"},
    {16052, "The filter cannot complete because there isn't enough memory (RAM) available."},
    {16053, "271"},
    {16054, "The filter cannot complete because there isn't enough memory (RAM) available."},
    {16055, "SEGM"},
    {16056, "The filter cannot complete because a layer is locked or invisible."},
    {16057, "NESS"},
    {16058, "The filter cannot complete because a path has too many anchor points."},
    {16059, "!sel"},
    {16060, "The selection is not valid for this filter."},
    {16061, "<Others>"},
    {16062, "The filter cannot complete because of an unknown error."},
    {16063, ""},  // entry 13 of list 16050: ends the error search
};

TEST(CompiledStrings, BothListsHoldTheirEntriesIncludingNotesAndEmptyOnes) {
  for (const ExpectedString& want : kStrings) {
    const std::optional<std::string> text = Compiled().String(want.id);
    ASSERT_TRUE(text) << want.id << " lies in a block the tables lack";
    EXPECT_EQ(*text, want.text) << want.id;
  }
}

TEST(CompiledStrings, EntriesOutsideBothBlocksAreAbsent) {
  for (const std::uint16_t id : {15999, 16016, 16047, 16064, 0}) EXPECT_FALSE(Compiled().String(id)) << id;
}

// ---------------------------------------------------------------------------
// About picture.

TEST(CompiledPicture, IsA90By39UncompressedTrueColourBitmapAt2834PixelsPerMetre) {
  const host::Bitmap picture = Compiled().Picture(16502);
  EXPECT_EQ(picture.headerSize, 40u);
  EXPECT_EQ(picture.width, 90);
  EXPECT_EQ(picture.height, 39);
  EXPECT_EQ(picture.planes, 1);
  EXPECT_EQ(picture.bitCount, 24);
  EXPECT_EQ(picture.compression, host::kBitmapUncompressed);
  EXPECT_EQ(picture.xPixelsPerMetre, 2834);
  EXPECT_EQ(picture.yPixelsPerMetre, 2834);
  EXPECT_EQ(picture.coloursUsed, 0u);
  EXPECT_TRUE(picture.palette.empty());
  // Rows of 270 bytes filled to 272.
  EXPECT_EQ(picture.imageSize, 272u * 39u);
  ASSERT_EQ(picture.pixels.size(), 90u * 39u);
  const host::Rgb background = picture.At(45, 2);
  const auto drawn = std::count_if(picture.pixels.begin(), picture.pixels.end(),
                                   [&](const host::Rgb& pixel) { return pixel != background; });
  EXPECT_GT(drawn, 200) << "the picture shows little but background";
}

// ---------------------------------------------------------------------------
// Version block.

TEST(CompiledVersion, FixedInformation) {
  const host::FixedFileInfo fixed = Compiled().Version().fixed;
  EXPECT_EQ(fixed.signature, host::kFixedFileInfoSignature);
  EXPECT_EQ(fixed.FileVersion(), (std::array<std::uint16_t, 4>{10, 0, 4, 0}));
  EXPECT_EQ(fixed.ProductVersion(), (std::array<std::uint16_t, 4>{10, 0, 4, 0}));
  EXPECT_EQ(fixed.fileFlagsMask, 0x3Fu);
  EXPECT_EQ(fixed.fileFlags, 0x08u);
  EXPECT_EQ(fixed.fileOs, 0x40004u);
  EXPECT_EQ(fixed.fileType, 2u);
  EXPECT_EQ(fixed.fileSubtype, 0u);
  EXPECT_EQ(fixed.fileDateMs, 0u);
  EXPECT_EQ(fixed.fileDateLs, 0u);
}

TEST(CompiledVersion, OneEnglishUnicodeStringTableAndItsTranslation) {
  const host::VersionInfo version = Compiled().Version();
  EXPECT_EQ(version.translations, (std::vector<host::Translation>{{0x0409, 1200}}));
  ASSERT_EQ(version.stringTables.size(), 1u);
  const host::VersionStringTable& table = version.stringTables[0];
  EXPECT_EQ(table.key, "040904b0");

  const std::pair<const char*, const char*> fixedValues[] = {
      {"FileVersion", "10,0,4,0"},
      {"FileDescription", "Tidyline plugin"},
      {"InternalName", "Tidyline"},
      {"OriginalFilename", "Tidyline.aip"},
  };
  for (const auto& [key, value] : fixedValues) {
    const std::string* found = table.Find(key);
    ASSERT_NE(found, nullptr) << key;
    EXPECT_EQ(*found, value) << key;
  }
  const std::string* maker = table.Find("CompanyName");
  const std::string* product = table.Find("ProductName");
  const std::string* legal = table.Find("LegalCopyright");
  const std::string* comments = table.Find("Comments");
  ASSERT_TRUE(maker && product && legal && comments);
  EXPECT_FALSE(maker->empty());
  EXPECT_EQ(*product, *maker + " Tidyline");
  EXPECT_NE(legal->find("1998-2003"), std::string::npos) << *legal;
  EXPECT_NE(legal->find(*maker), std::string::npos) << *legal;
  EXPECT_FALSE(comments->empty());
  EXPECT_EQ(table.values.size(), 8u);
}

}  // namespace
