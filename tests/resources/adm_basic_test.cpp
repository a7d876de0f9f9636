// ADM Basic as the plug-in uses it: entries of its string lists read from its
// compiled resources, and alerts shown to the user.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "compiled.h"
#include "host/core/alerts.h"
#include "host/core/codes.h"
#include "host/core/trace.h"
#include "host/loader/plugin_object.h"
#include "host/suites/adm_basic.h"
#include "host/suites/tables.h"

namespace {

const tl::AdmBasicSuite& Suite() { return host::kAdmBasicTable; }

class AdmBasic : public testing::Test {
 protected:
  void TearDown() override {
    host::ClearAlerts();
    host::ResetInstruments();
  }

  // A plug-in record of the host with the plug-in's compiled resources.
  tl::PluginObject plugin_{"Tidyline", nullptr, std::make_shared<host::PluginResources>(tidyline_test::CompiledSource())};
};

constexpr char kGuard = '#';

// Resources holding one string block.
std::shared_ptr<host::PluginResources> OneBlock(std::uint16_t blockId, std::vector<std::uint8_t> data) {
  std::vector<host::ResourceEntry> entries(1);
  entries[0].type = host::NameOrId::Id(host::kTypeString);
  entries[0].name = host::NameOrId::Id(blockId);
  entries[0].language = host::kLanguageEnglishUs;
  entries[0].data = std::move(data);
  return std::make_shared<host::PluginResources>(std::make_shared<host::ResFileSource>(std::move(entries)));
}

// A well-formed block whose first string is `first` (ASCII) and the rest empty.
std::vector<std::uint8_t> BlockStarting(const std::string& first) {
  std::vector<std::uint8_t> data{static_cast<std::uint8_t>(first.size()), 0};
  for (const char c : first) data.insert(data.end(), {static_cast<std::uint8_t>(c), 0});
  data.resize(data.size() + 30, 0);
  return data;
}

struct Read {
  std::int32_t list, index, size;
  const char* text;
};

// Each case reads string `list + index`, e.g. 16000 + 16 is 16016 and 16050 - 2 is 16048, into a
// buffer of `size` bytes, and expects `text`. Ids that lie in no block, or in no list, read as an
// empty text with kNoError. A size of 6 holds "Paths" and its NUL, while 5 keeps "Path". A size of
// 10 keeps nine characters of the memory sentence.
TEST_F(AdmBasic, ReadsListEntriesCutToTheBufferAndNeverWritesPastIt) {
  const char* const noMemory = "The filter cannot complete because there isn't enough memory (RAM) available.";
  const Read reads[] = {
      {16000, 0, 65, "<Mac strings begin at index 1>"},  // the note reads like any entry
      {16000, 1, 65, "Paths"},
      {16000, 2, 65, "Tidyline"},
      {16000, 3, 65, ""},  // ends the filter pairs
      {16000, 5, 65, "String 3 and 4 are purposely left blank"},
      {16050, 1, 255, "-108"},
      {16050, 2, 256, noMemory},
      {16050, 12, 256, "The filter cannot complete because of an unknown error."},
      {16050, 13, 255, ""},   // ends the error search
      {16000, 16, 65, ""},    // 16016: a block the tables lack
      {16000, 20, 65, ""},    // 16020
      {16050, -2, 65, ""},    // 16048: empty, in no list
      {0, -1, 65, ""},        // below the first string id
      {16000, 60000, 65, ""}, // beyond the last
      {16050, 2, 10, "The filte"},
      {16000, 1, 6, "Paths"},  // exactly fits with its NUL
      {16000, 1, 5, "Path"},
      {16000, 1, 1, ""},
  };
  for (const Read& read : reads) {
    SCOPED_TRACE(std::to_string(read.list) + " + " + std::to_string(read.index) + ", size " +
                 std::to_string(read.size));
    // Eight guard bytes follow the size the call is told, so a write past it lands in bytes the
    // test owns and can check.
    std::vector<char> buffer(static_cast<std::size_t>(read.size) + 8, kGuard);
    ASSERT_EQ(Suite().GetIndexString(&plugin_, read.list, read.index, buffer.data(), read.size), tl::kNoError);
    EXPECT_STREQ(buffer.data(), read.text);
    // Every byte from `read.size` on must still be the guard.
    for (std::size_t i = static_cast<std::size_t>(read.size); i < buffer.size(); ++i)
      ASSERT_EQ(buffer[i], kGuard) << "wrote past the buffer at " << i;
  }
}

// Entry 0 of this block is two 16-bit units, 'a' and 0xE9, which come out in UTF-8 as 'a' and then
// two bytes. Size 4 holds all three bytes and the NUL. Size 3 leaves room for only one byte of é
// after the 'a', so the text stops before it rather than splitting the character.
TEST_F(AdmBasic, CutsLongTextsAtACharacterBoundary) {
  // A block whose entry 0 is "aé" (é is two bytes in UTF-8).
  std::vector<std::uint8_t> block{2, 0, 'a', 0, 0xE9, 0};
  block.resize(block.size() + 30, 0);
  // The fixture is built again for each test, so replacing the resources here affects only this
  // test.
  plugin_.resources = OneBlock(1, block);
  char buffer[8];
  ASSERT_EQ(Suite().GetIndexString(&plugin_, 0, 0, buffer, 4), tl::kNoError);
  EXPECT_STREQ(buffer, "a\xC3\xA9");
  ASSERT_EQ(Suite().GetIndexString(&plugin_, 0, 0, buffer, 3), tl::kNoError);
  EXPECT_STREQ(buffer, "a");
}

// The call reads the resources of the record it is given: "other" has only block 1, so its string
// 16001 is empty, while the fixture's own record still reads "Paths".
TEST_F(AdmBasic, ReadsTheListsOfThePluginTheReferenceNamesAndRefusesAnyOtherReference) {
  tl::PluginObject other{"Other", nullptr, OneBlock(1, BlockStarting("other"))};
  char buffer[16];
  ASSERT_EQ(Suite().GetIndexString(&other, 0, 0, buffer, 16), tl::kNoError);
  EXPECT_STREQ(buffer, "other");
  ASSERT_EQ(Suite().GetIndexString(&other, 16000, 1, buffer, 16), tl::kNoError);
  EXPECT_STREQ(buffer, "") << "the other plug-in has no list 16000";
  ASSERT_EQ(Suite().GetIndexString(&plugin_, 16000, 1, buffer, 16), tl::kNoError);
  EXPECT_STREQ(buffer, "Paths");

  // A reference that is no host record at all: under AddressSanitizer, any
  // read through it would be caught.
  static std::uint8_t notARecord;
  // The address of a single static byte, cast to a plug-in reference: it is neither a host record
  // nor null.
  const auto foreign = reinterpret_cast<tl::PluginRef>(&notARecord);
  // Both the foreign reference and null give kUnknownObject, and the buffer is still set to an
  // empty text.
  for (const tl::PluginRef unknown : {foreign, static_cast<tl::PluginRef>(nullptr)}) {
    std::memset(buffer, kGuard, sizeof buffer);
    EXPECT_EQ(Suite().GetIndexString(unknown, 16000, 1, buffer, 16), host::kUnknownObject);
    EXPECT_STREQ(buffer, "") << "the caller tests the buffer, not the code";
  }
}

// A null buffer, or a size of zero or below, is refused with kBadParameter before anything is
// read.
TEST_F(AdmBasic, RefusesABadBufferAndAnswersWhenNoResourcesAreLoaded) {
  char buffer[16];
  EXPECT_EQ(Suite().GetIndexString(&plugin_, 16000, 1, nullptr, 16), host::kBadParameter);
  EXPECT_EQ(Suite().GetIndexString(&plugin_, 16000, 1, buffer, 0), host::kBadParameter);
  EXPECT_EQ(Suite().GetIndexString(&plugin_, 16000, 1, buffer, -5), host::kBadParameter);

  // With no resources, the result is kNoStringTables, and the guard-filled buffer still comes back
  // empty.
  plugin_.resources = nullptr;  // its library is closed
  std::memset(buffer, kGuard, sizeof buffer);
  EXPECT_EQ(Suite().GetIndexString(&plugin_, 16000, 1, buffer, 16), host::kNoStringTables);
  EXPECT_STREQ(buffer, "") << "the caller tests the buffer, not the code";
}

TEST_F(AdmBasic, ADamagedStringBlockIsAnErrorNotAnEmptyText) {
  // The count 5 asks for five units, but only one follows it. The read reports kNoStringTables
  // rather than success with a short or empty text.
  plugin_.resources = OneBlock(host::StringBlockId(16000), {5, 0, 'a', 0});  // a length past the end
  char buffer[16];
  std::memset(buffer, kGuard, sizeof buffer);
  EXPECT_EQ(Suite().GetIndexString(&plugin_, 16000, 1, buffer, 16), host::kNoStringTables);
  EXPECT_STREQ(buffer, "");
}

TEST_F(AdmBasic, EveryReadIsLoggedAndCanBeMadeToFailLeavingAnEmptyText) {
  // As the two reads show, the second call to the suite's function 0 fails with the injected code
  // while the first succeeds. Both calls are counted and logged.
  const tl::ResultCode injected = tl::FourChar("Fail");
  host::FailCall(host::Suite::kAdmBasic, 0, 2, injected);
  char buffer[65];
  EXPECT_EQ(Suite().GetIndexString(&plugin_, 16000, 1, buffer, 65), tl::kNoError);
  EXPECT_STREQ(buffer, "Paths");
  std::memset(buffer, kGuard, sizeof buffer);
  EXPECT_EQ(Suite().GetIndexString(&plugin_, 16000, 2, buffer, 65), injected);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(host::CallCount(host::Suite::kAdmBasic, 0), 2);
  ASSERT_FALSE(host::CallLog().empty());
  // The last log entry's arguments include the list and index of the failed read.
  EXPECT_NE(host::CallLog().back().args.find("16000, 2"), std::string::npos) << host::CallLog().back().args;
}

TEST_F(AdmBasic, AlertIsRecordedAndPrinted) {
  // Instruments are switched on so the calls are counted, and stderr is captured because each
  // alert is also printed.
  host::SwitchInstrumentsOn();
  testing::internal::CaptureStderr();
  Suite().MessageAlert("Error: 1397310030, suite: AI Path Suite, version: 5!");
  // A null message is recorded as an empty alert, and it is counted like the other call.
  Suite().MessageAlert(nullptr);
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(host::Alerts(),
            (std::vector<std::string>{"Error: 1397310030, suite: AI Path Suite, version: 5!", ""}));
  EXPECT_NE(printed.find("Error: 1397310030, suite: AI Path Suite, version: 5!\n"), std::string::npos) << printed;
  EXPECT_EQ(host::CallCount(host::Suite::kAdmBasic, 3), 2);
}

}  // namespace
