// The error report: which sentence and code text each code shows, when no
// dialog appears, and the conversions between codes and their texts.
#include "ui/error_report.h"

#include <cstring>

#include "core/suites.h"
#include "host/core/trace.h"
#include "tidyline/plugin_names.h"
#include "tests/support/ui_fixture.h"

namespace tidyline_test {
namespace {

using tidyline::ReportError;

using tl::kErrorDialogName;
constexpr char kNoMemory[] = "The filter cannot complete because there isn't enough memory (RAM) available.";
constexpr char kUnknown[] = "The filter cannot complete because of an unknown error.";

class ErrorReportTest : public UiTest {};

TEST_F(ErrorReportTest, ShowsTheSentenceAndTheCodeTextOfEachCode) {
  struct Case {
    tl::ResultCode code;
    const char* sentence;
    const char* codeText;
  };
  const Case cases[] = {
      {-108, kNoMemory, "-108"},
      {271, kNoMemory, "271"},
      {tl::FourChar("SEGM"), "The filter cannot complete because a layer is locked or invisible.", "SEGM"},
      {tl::kTooManySegments, "The filter cannot complete because a path has too many anchor points.", "NESS"},
      {tl::kNoSelection, "The selection is not valid for this filter.", "!sel"},
      // Codes the list does not name show the last pair's sentence.
      {tl::kOutOfMemory, kUnknown, "!MEM"},
      {1, kUnknown, "1"},
      {-65536, kUnknown, "-65536"},
      {65535, kUnknown, "65535"},
      {tl::FourChar("<Oth"), kUnknown, "<Oth"},
      // 16-bit numbers in the list do not match the same low bits of a wider code.
      {65536 - 108, kUnknown, "65428"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codeText);
    host::ClearShownDialogs();
    const auto script = Script("click 1");
    ReportError(&message, c.code);
    ASSERT_EQ(host::ShownDialogs().size(), 1u);
    const host::ShownDialog& shown = host::ShownDialogs()[0];
    EXPECT_EQ(shown.name, kErrorDialogName);
    EXPECT_EQ(shown.resource, 16051);
    EXPECT_EQ(shown.caption, "Plug-in Error");
    EXPECT_EQ(shown.Item(2)->text, c.sentence);
    EXPECT_EQ(shown.Item(3)->text, c.codeText);
    EXPECT_EQ(shown.Item(1)->text, "OK");
    EXPECT_EQ(shown.result, 1);  // OK closes it
    EXPECT_EQ(script->Problems(), std::vector<std::string>{});
  }
}

TEST_F(ErrorReportTest, SilentCodesShowNothing) {
  Script("click 1");
  ReportError(&message, tl::kNoError);
  ReportError(&message, tl::kUserCancelled);
  EXPECT_TRUE(host::ShownDialogs().empty());
}

TEST_F(ErrorReportTest, NoDialogWhenADialogSuiteIsMissing) {
  for (int row : {tidyline::kRowAdmBasic, tidyline::kRowAdmDialog, tidyline::kRowAdmItem}) {
    SCOPED_TRACE(tidyline::SuiteTable[row].name);
    Script("click 1");
    const void* held = tidyline::gSuiteSlots[row];
    tidyline::gSuiteSlots[row] = nullptr;
    ReportError(&message, tl::kNoSelection);
    tidyline::gSuiteSlots[row] = held;
    EXPECT_TRUE(host::ShownDialogs().empty());
  }
  for (int row : {tidyline::kRowAdmDialog, tidyline::kRowAdmItem}) {
    tidyline::ErrorReport report{"sentence", "code"};
    const void* held = tidyline::gSuiteSlots[row];
    tidyline::gSuiteSlots[row] = nullptr;
    EXPECT_EQ(tidyline::ShowErrorDialog(&message, &report), 0);
    tidyline::gSuiteSlots[row] = held;
    EXPECT_TRUE(host::ShownDialogs().empty());
  }
}

// A text of the error list that cannot be read shows no dialog: without its
// sentence there is nothing to say, and the sentence before an unreadable
// code text belongs to another code (or is the list's note): showing it would
// tell the user something false.
TEST_F(ErrorReportTest, NoDialogWhenATextOfTheListCannotBeRead) {
  struct Case {
    int read;  // which read of the list fails
    const char* what;
  };
  const Case cases[] = {
      {1, "code text 1"},
      {2, "code text 3"},
      {5, "the code text \"!sel\" itself, at 9"},
      {6, "the sentence of \"!sel\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("failed read ") + std::to_string(c.read) + ": " + c.what);
    host::ResetInstruments();
    host::ClearShownDialogs();
    host::FailCall(host::Suite::kAdmBasic, 0, c.read, tl::FourChar("Fail"));
    Script("click 1");
    ReportError(&message, tl::kNoSelection);
    EXPECT_EQ(host::FaultsFired(), 1);
    EXPECT_TRUE(host::ShownDialogs().empty());
  }
}

// A length-prefixed copy of `text` in a buffer of exactly its size, so that a
// read past its end is caught.
std::vector<char> Prefixed(const std::string& text) {
  std::vector<char> buffer(1 + text.size());
  buffer[0] = static_cast<char>(text.size());
  std::memcpy(buffer.data() + 1, text.data(), text.size());
  return buffer;
}

TEST(FourCharFromText, TakesTheFirstFourCharactersAndPadsShortTextsWithSpaces) {
  struct Case {
    const char* text;
    tl::ResultCode code;
  };
  const Case cases[] = {
      {"!sel", tl::kNoSelection},   {"<Others>", tl::FourChar("<Oth")},
      {"ab", tl::FourChar("ab  ")}, {"x", tl::FourChar("x   ")},
      {"", tl::FourChar("    ")},   {"\xFF\x80zz", static_cast<tl::ResultCode>(0xFF807A7Au)},
  };
  for (const Case& c : cases) {
    const std::vector<char> text = Prefixed(c.text);
    EXPECT_EQ(tidyline::FourCharFromText(text.data()), c.code) << c.text;
  }
}

TEST(FourCharToText, WritesTheLengthThenTheFourCharacters) {
  char buffer[8] = {};
  tidyline::FourCharToText(tl::kOutOfMemory, buffer);
  EXPECT_EQ(std::string(buffer, 5), std::string("\x04!MEM", 5));
}

TEST_F(ErrorReportTest, CodeTextsReadAsSixteenBitNumbersTruncatedTowardZero) {
  struct Case {
    const char* text;
    std::int32_t value;
  };
  const Case cases[] = {
      {"-108", -108},   {"271", 271},       {"0", 0},      {"3.9", 3},      {"-3.9", -3},
      {"32767", 32767}, {"-32768", -32768}, {"65535", -1}, {"70000", 4464}, {"-32769", 32767},
  };
  for (const Case& c : cases) {
    char text[256];
    std::strcpy(text, c.text);
    std::int32_t value = 12345;
    tidyline::CodeTextToNumber(text, &value);
    EXPECT_EQ(value, c.value) << c.text;
  }
}

}  // namespace
}  // namespace tidyline_test
