// A host that answers a failure may leave an output buffer as it pleases:
// untouched, half written, without its terminator. The plug-in must read
// nothing from a buffer whose fill failed. Run with the plug-in's code linked
// in and its suite slots pointing at our host's tables, except for the one
// operation that misbehaves here.
#include <gtest/gtest.h>

#include <cstring>
#include <string_view>

#include "host/core/reset.h"
#include "host/loader/plugin_object.h"
#include "host/resources/plugin_resources.h"
#include "host/resources/resource_source.h"
#include "host/suites/basic.h"
#include "host/suites/filter.h"
#include "host/suites/tables.h"
#include "core/globals.h"
#include "core/suites.h"
#include "shell/filters.h"

namespace hardening {
namespace {

constexpr tl::ResultCode kReadFailed = tl::FourChar("Rd!!");

// Fails every read, having filled the whole buffer with letters and no NUL.
tl::ResultCode ScribblingRead(tl::PluginRef, std::int32_t, std::int32_t, char* buffer, std::int32_t size) {
  std::memset(buffer, 'X', static_cast<std::size_t>(size));
  return kReadFailed;
}

class HostFailures : public ::testing::Test {
 protected:
  void SetUp() override {
    host::ResetHost();
    for (int row = 0; row < tidyline::kSuiteCount; ++row)
      for (const host::OfferedSuite& suite : host::OfferedSuites())
        if (std::string_view(suite.name) == tidyline::SuiteTable[row].name) tidyline::gSuiteSlots[row] = suite.table;
    scribbling_ = host::kAdmBasicTable;
    scribbling_.GetIndexString = ScribblingRead;
    tidyline::gSuiteSlots[tidyline::kRowAdmBasic] = &scribbling_;
    message_.plugin = &plugin_;
    message_.globals = &globals_;
    message_.basic = &host::kBasicTable;
  }
  void TearDown() override {
    for (const void*& slot : tidyline::gSuiteSlots) slot = nullptr;
    host::ResetHost();
  }

  tl::AdmBasicSuite scribbling_{};
  tl::PluginObject plugin_{};
  tidyline::PluginGlobals globals_{};
  tl::HostMessage message_{};
};

TEST_F(HostFailures, AFilterNameThatCannotBeReadInstallsNothing) {
  EXPECT_EQ(tidyline::InstallFilters(&message_, globals_), tl::kNoError);
  EXPECT_EQ(globals_.filterCount, 0);
  EXPECT_EQ(globals_.filters[0], nullptr);
  EXPECT_TRUE(host::InstalledFilters().empty());
}

}  // namespace
}  // namespace hardening
