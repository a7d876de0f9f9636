// The compiled Tidyline.res checked against the resources the plug-in and the
// host rely on: property list bytes, the dialog items the code addresses,
// both string lists, the about picture's header and the version block. This
// is the one place that checks the system's texts word for word; other tests
// compare with what the resources hold. Beside the texts: every text fits the
// item that shows it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "compiled.h"
#include "host/dialogs/dialog.h"
#include "tidyline/plugin_names.h"

namespace {

using host::NameOrId;
using tidyline_test::Compiled;
using tidyline_test::CompiledSource;

// The project's version, which the version block carries.
constexpr std::array<std::uint16_t, 4> kVersion{TIDYLINE_VERSION_MAJOR, TIDYLINE_VERSION_MINOR,
                                                TIDYLINE_VERSION_PATCH, TIDYLINE_VERSION_TWEAK};
// The four version parts joined by commas: parts 1, 2, 0, 0 give "1,2,0,0". This is the
// FileVersion text the version block must carry.
const std::string kVersionText = std::to_string(kVersion[0]) + "," + std::to_string(kVersion[1]) + "," +
                                 std::to_string(kVersion[2]) + "," + std::to_string(kVersion[3]);

// Each found resource is keyed by its type, shown as "#n" for a numeric type or as its name
// otherwise, and by its id. Comparing whole sets fails on any missing or extra resource. Every
// entry must also have a numeric name and language 1033.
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
  // 78 bytes is a 10-byte header plus three properties. Each property has 16 bytes of vendor, key,
  // id and length, followed by its data of 4, 4 and 12 bytes: 10 + 20 + 20 + 28.
  ASSERT_EQ(data->size(), 78u);
  const std::vector<std::uint8_t> head(data->begin(), data->begin() + 10);
  // The header is a 16-bit word 1, a 32-bit version 0 and a 32-bit count 3, all little-endian.
  // These are the same values the parse test below reads.
  EXPECT_EQ(head, (std::vector<std::uint8_t>{0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00}));
  // Bytes 10 to 18 are the first property's vendor and key, each four-character code stored
  // byte-reversed; they parse as vendor ADBE and key "kind". Bytes 26 to 30 are that property's
  // data, which parses as the kind "SPEA".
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
  // The entry point's name is padded with NULs to 12 bytes in the list, and ReadPluginProperties
  // gives it back without the padding.
  EXPECT_EQ(std::string(wx86.begin(), wx86.end()), std::string("PluginMain\0\0", 12));

  const auto data = Compiled().Raw(NameOrId::Name("PIPL"), NameOrId::Id(16000));
  const host::PluginProperties properties = host::ReadPluginProperties(*data);
  EXPECT_EQ(properties.kind, "SPEA");
  EXPECT_EQ(properties.interfaceVersion, 2);
  EXPECT_EQ(properties.entryPoint, "PluginMain");
}

// ---------------------------------------------------------------------------
// Dialog templates: the items the plug-in's code and a host address, by id,
// with their kinds and texts. Where items sit is the template's own matter;
// only that each lies within its dialog is checked.

struct ExpectedDialog {
  std::int32_t id;
  const char* caption;
};

constexpr ExpectedDialog kDialogs[] = {
    {tl::kAboutDialogId, "About Tidyline"},
    {tl::kErrorDialogId, "Plug-in Error"},
    {tl::kModeDialogId, "Tidyline"},
    {tl::kHelpDialogId, "Tidyline help"},
};

// Resource ids are 16-bit, so the dialog id is narrowed before the lookup.
host::DialogTemplate Dialog(std::int32_t id) { return Compiled().Dialog(static_cast<std::uint16_t>(id)); }

// Only the bounds are checked: no item may start left of or above the dialog, or end past its
// width or height.
TEST(CompiledDialogs, EachHasItsCaptionAndEveryItemLiesWithinIt) {
  for (const ExpectedDialog& want : kDialogs) {
    SCOPED_TRACE(want.id);
    const host::DialogTemplate dialog = Dialog(want.id);
    EXPECT_EQ(dialog.caption, want.caption);
    for (const host::DialogItem& item : dialog.items) {
      SCOPED_TRACE("item " + std::to_string(item.id));
      EXPECT_GE(item.x, 0);
      EXPECT_GE(item.y, 0);
      EXPECT_LE(item.x + item.width, dialog.width);
      EXPECT_LE(item.y + item.height, dialog.height);
    }
  }
}

// Indexed by mode - 1; kModeHelp below is laid out the same way.
const char* const kModeLabels[] = {"Horizontal and vertical", "Preferences constrain angle", "Object's dominant axis",
                                   "Just collapse control handles"};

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
  std::int32_t dialog;
  std::int32_t id;
  host::ItemKind kind;
  std::string text;  // empty: not checked here
};

// Builds the items each dialog must hold by id. An empty text means the text is not compared.
std::vector<ExpectedItem> ItemsTheCodeRelies() {
  using host::ItemKind;
  std::vector<ExpectedItem> items;
  // Every dialog's OK item is its default push button.
  for (const ExpectedDialog& dialog : kDialogs) items.push_back({dialog.id, tl::kOkItem, ItemKind::kDefaultPushButton, "OK"});
  items.push_back({tl::kModeDialogId, tl::kCancelItem, ItemKind::kPushButton, "Cancel"});
  items.push_back({tl::kModeDialogId, tl::kModeHelpItem, ItemKind::kPushButton, "Help"});
  items.push_back({tl::kModeDialogId, 7, ItemKind::kStaticText, "Square objects along which axis?"});
  // For each mode, the help dialog holds a heading at id mode + 1 and its description four ids
  // later, at mode + 5.
  for (tl::SnapMode mode = tl::kModeHorizontalVertical; mode <= tl::kModeCollapseOnly; ++mode) {
    // The mode dialog's radio button of each mode; in the help dialog, its
    // heading and, in the smaller font, its description.
    items.push_back({tl::kModeDialogId, tl::ModeRadioItem(mode), ItemKind::kRadioButton, kModeLabels[mode - 1]});
    items.push_back({tl::kHelpDialogId, mode + 1, ItemKind::kStaticText, kModeLabels[mode - 1]});
    items.push_back({tl::kHelpDialogId, mode + 5, ItemKind::kStaticText, kModeHelp[mode - 1]});
  }
  items.push_back({tl::kErrorDialogId, tl::kErrorSentenceItem, ItemKind::kStaticText, "Message"});
  items.push_back({tl::kErrorDialogId, tl::kErrorCodeItem, ItemKind::kStaticText, "Code"});
  items.push_back({tl::kAboutDialogId, tl::kAboutPictureItem, ItemKind::kPicture, ""});
  return items;
}

// Each expected id must exist and belong to exactly one item. Kinds are compared through
// ItemKindName, so a mismatch prints readable names.
TEST(CompiledDialogs, TheItemsTheCodeAddressesHaveTheirKindsAndTexts) {
  for (const ExpectedItem& want : ItemsTheCodeRelies()) {
    SCOPED_TRACE("dialog " + std::to_string(want.dialog) + ", item " + std::to_string(want.id));
    const host::DialogTemplate dialog = Dialog(want.dialog);
    const auto found = std::find_if(dialog.items.begin(), dialog.items.end(),
                                    [&](const host::DialogItem& item) { return item.id == want.id; });
    ASSERT_NE(found, dialog.items.end());
    EXPECT_EQ(std::count_if(dialog.items.begin(), dialog.items.end(),
                            [&](const host::DialogItem& item) { return item.id == want.id; }),
              1)
        << "the id is not the item's alone";
    EXPECT_EQ(host::ItemKindName(host::KindOf(*found)), host::ItemKindName(want.kind));
    if (!want.text.empty()) {
      // The item's text must be a name, not a resource id, and equal the expected text.
      EXPECT_EQ(found->text, NameOrId::Name(want.text));
    }
  }
}

// Lines `text` takes in an item `width` dialog units wide, at the dialog
// font's average character width (four units by the definition of the unit),
// a line break starting a new line.
int LinesNeeded(const std::string& text, int width) {
  int lines = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find('\r', start);
    const int length = static_cast<int>((end == std::string::npos ? text.size() : end) - start);
    lines += std::max(1, (length * 4 + width - 1) / width);
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

// Lines of the dialog font (eight units high) an item holds; at least one.
int LinesHeld(const host::DialogItem& item) { return std::max(1, item.height / 8); }

// The font is checked first because both helpers assume its widths and heights. Items whose text
// is a resource id, or is empty, are skipped.
TEST(CompiledDialogs, EveryTextFitsItsItem) {
  for (const ExpectedDialog& want : kDialogs) {
    const host::DialogTemplate dialog = Dialog(want.id);
    EXPECT_EQ(dialog.fontName, "MS Sans Serif") << want.id;
    EXPECT_EQ(dialog.fontSize, 8) << want.id;
    for (const host::DialogItem& item : dialog.items) {
      if (item.text.isId || item.text.name.empty()) continue;
      SCOPED_TRACE("dialog " + std::to_string(want.id) + ": " + item.text.name);
      EXPECT_LE(LinesNeeded(item.text.name, item.width), LinesHeld(item));
    }
  }
}

// The error dialog shows each code of the error list and its sentence in its
// items: every one of them fits.
TEST(CompiledDialogs, EveryErrorSentenceAndCodeFitsTheErrorDialog) {
  const host::DialogTemplate dialog = Dialog(tl::kErrorDialogId);
  const host::DialogItem* sentence = dialog.FindItem(tl::kErrorSentenceItem);
  const host::DialogItem* code = dialog.FindItem(tl::kErrorCodeItem);
  ASSERT_TRUE(sentence && code);
  int pairs = 0;
  // Entry 1 is the list's note; then code and sentence pairs up to an empty code.
  for (int entry = 2;; entry += 2) {
    const auto codeText = Compiled().String(static_cast<std::uint16_t>(tl::kErrorMessageList + entry - 1));
    const auto sentenceText = Compiled().String(static_cast<std::uint16_t>(tl::kErrorMessageList + entry));
    if (!codeText || codeText->empty()) break;
    ASSERT_TRUE(sentenceText) << *codeText;
    SCOPED_TRACE(*codeText);
    EXPECT_FALSE(sentenceText->empty());
    // "<Others>" only marks the sentence of every other code: the code shown is the failure's own.
    if (*codeText != "<Others>") {
      EXPECT_LE(LinesNeeded(*codeText, code->width), LinesHeld(*code));
    }
    EXPECT_LE(LinesNeeded(*sentenceText, sentence->width), LinesHeld(*sentence));
    ++pairs;
  }
  // kStrings holds six codes before the empty entry 13, so exactly six pairs are checked.
  EXPECT_EQ(pairs, 6);
}

// The title holds only the major version after "Tidyline, v ". The picture item's text is resource
// id 16502, the bitmap in the expected set.
TEST(CompiledDialogs, TheAboutBoxShowsTheVersionAndThePicture) {
  const host::DialogTemplate about = Dialog(tl::kAboutDialogId);
  const auto title = std::find_if(about.items.begin(), about.items.end(), [](const host::DialogItem& item) {
    return !item.text.isId && item.text.name.starts_with("Tidyline, v ");
  });
  ASSERT_NE(title, about.items.end());
  EXPECT_EQ(title->text.name, "Tidyline, v " + std::to_string(TIDYLINE_VERSION_MAJOR));
  const auto picture = std::find_if(about.items.begin(), about.items.end(),
                                    [](const host::DialogItem& item) { return item.id == tl::kAboutPictureItem; });
  ASSERT_NE(picture, about.items.end());
  EXPECT_EQ(picture->text, NameOrId::Id(16502));
}

// The notice is the item whose text holds a carriage return. Its first line must name the maker
// from the version block's CompanyName. The lines are split by single carriage returns only: no
// line feeds and no empty lines, with at least two breaks.
TEST(CompiledDialogs, AboutNoticeIsTheLegalLineThenContactLinesSplitBySingleReturns) {
  const host::DialogTemplate about = Dialog(tl::kAboutDialogId);
  const auto found = std::find_if(about.items.begin(), about.items.end(), [](const host::DialogItem& item) {
    return !item.text.isId && item.text.name.find('\r') != std::string::npos;
  });
  ASSERT_NE(found, about.items.end()) << "no item holds the notice";
  const std::string notice = found->text.name;
  // `.at(0)` throws if the version block has no string table.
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

// Two runs of ids, 16000 to 16015 and 16048 to 16063, including the list notes and the empty
// entries. The ids just outside these runs are checked as absent below.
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

// Ids just outside both runs, and id 0, give no value at all, rather than an empty text.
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
  // `pixels` holds one colour per pixel, without the row padding.
  ASSERT_EQ(picture.pixels.size(), 90u * 39u);
  // The background colour is taken from the pixel at (45, 2). More than 200 pixels that differ
  // from it show that something is drawn.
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
  EXPECT_EQ(fixed.FileVersion(), kVersion);
  EXPECT_EQ(fixed.ProductVersion(), kVersion);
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
  // The key is the language and the code page as four hex digits each: 0x0409 and 1200 = 0x04b0
  // give "040904b0".
  EXPECT_EQ(version.translations, (std::vector<host::Translation>{{0x0409, 1200}}));
  ASSERT_EQ(version.stringTables.size(), 1u);
  const host::VersionStringTable& table = version.stringTables[0];
  EXPECT_EQ(table.key, "040904b0");

  // These four values are compared word for word. The maker's name and the others below are
  // checked only by how they relate.
  const std::pair<const char*, const char*> fixedValues[] = {
      {"FileVersion", kVersionText.c_str()},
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
  // The product name is the maker's name followed by " Tidyline".
  EXPECT_EQ(*product, *maker + " Tidyline");
  EXPECT_NE(legal->find("1998-2003"), std::string::npos) << *legal;
  EXPECT_NE(legal->find(*maker), std::string::npos) << *legal;
  EXPECT_FALSE(comments->empty());
  // Eight values in all: the four fixed ones above and the four named ones.
  EXPECT_EQ(table.values.size(), 8u);
}

}  // namespace
