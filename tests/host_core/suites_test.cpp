// The suites of the host's core, called directly through their tables:
// acquire and release, blocks, memory handles, filters and menu items.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/core/codes.h"
#include "host/core/reset.h"
#include "host/suites/basic.h"
#include "host/suites/blocks.h"
#include "host/suites/filter.h"
#include "host/suites/md_memory.h"
#include "host/suites/menu.h"
#include "host/suites/tables.h"
#include "tidyline/suites/names.h"

namespace {

// Each test starts and ends with a reset host, so suites, blocks and handles left by one test
// cannot reach the next.
class HostSuites : public ::testing::Test {
 protected:
  void SetUp() override { host::ResetHost(); }
  void TearDown() override { host::ResetHost(); }
};

// ---- Basic suite ------------------------------------------------------------

TEST_F(HostSuites, EveryOfferedSuiteIsAcquiredAtItsVersionOnly) {
  // Acquiring an offered suite at its version gives its table and one hold; one version higher
  // gives kSuiteNotFound and leaves the result null; after the loop's releases nothing is held.
  for (const host::OfferedSuite& offered : host::OfferedSuites()) {
    const void* suite = nullptr;
    EXPECT_EQ(host::kBasicTable.AcquireSuite(offered.name, offered.version, &suite), tl::kNoError) << offered.name;
    EXPECT_EQ(suite, offered.table);
    EXPECT_EQ(host::HeldCount(offered.name), 1);
    const void* other = nullptr;
    EXPECT_EQ(host::kBasicTable.AcquireSuite(offered.name, offered.version + 1, &other), tl::kSuiteNotFound);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(host::kBasicTable.ReleaseSuite(offered.name, offered.version), tl::kNoError);
  }
  EXPECT_TRUE(host::HeldSuites().empty());
}

TEST_F(HostSuites, AcquireAnswersNotFoundForUnknownOrWithheldSuites) {
  const void* suite = nullptr;
  // An unknown name and a null name are both not found, while a null result pointer is
  // kBadParameter; WithholdSuite hides a known suite until OfferSuite brings it back.
  EXPECT_EQ(host::kBasicTable.AcquireSuite("AI Paths Suite", 4, &suite), tl::kSuiteNotFound);
  EXPECT_EQ(host::kBasicTable.AcquireSuite(nullptr, 4, &suite), tl::kSuiteNotFound);
  EXPECT_EQ(host::kBasicTable.AcquireSuite(tl::kPathSuite.name, 4, nullptr), host::kBadParameter);
  host::WithholdSuite(tl::kPathSuite.name);
  EXPECT_EQ(host::kBasicTable.AcquireSuite(tl::kPathSuite.name, 4, &suite), tl::kSuiteNotFound);
  EXPECT_EQ(suite, nullptr);
  host::OfferSuite(tl::kPathSuite.name);
  EXPECT_EQ(host::kBasicTable.AcquireSuite(tl::kPathSuite.name, 4, &suite), tl::kNoError);
}

// Holds are counted per suite: two acquisitions make one held entry with a count of two and need
// two releases, a third release is kSuiteNotHeld, and a wrong version is kSuiteNotFound.
TEST_F(HostSuites, ReleaseMatchesAcquisitions) {
  const void* suite = nullptr;
  EXPECT_EQ(host::kBasicTable.ReleaseSuite(tl::kArtSuite.name, 9), host::kSuiteNotHeld);
  ASSERT_EQ(host::kBasicTable.AcquireSuite(tl::kArtSuite.name, 9, &suite), tl::kNoError);
  ASSERT_EQ(host::kBasicTable.AcquireSuite(tl::kArtSuite.name, 9, &suite), tl::kNoError);
  EXPECT_EQ(host::HeldSuites().size(), 1u);
  EXPECT_EQ(host::HeldCount(tl::kArtSuite.name), 2);
  EXPECT_EQ(host::kBasicTable.ReleaseSuite(tl::kArtSuite.name, 9), tl::kNoError);
  EXPECT_EQ(host::kBasicTable.ReleaseSuite(tl::kArtSuite.name, 9), tl::kNoError);
  EXPECT_EQ(host::kBasicTable.ReleaseSuite(tl::kArtSuite.name, 9), host::kSuiteNotHeld);
  EXPECT_EQ(host::kBasicTable.ReleaseSuite(tl::kArtSuite.name, 8), tl::kSuiteNotFound);
  // Both counts are 2, so the refused releases and the wrong version were not counted.
  EXPECT_EQ(host::AcquireCount(tl::kArtSuite.name), 2);
  EXPECT_EQ(host::ReleaseCount(tl::kArtSuite.name), 2);
  EXPECT_TRUE(host::HeldSuites().empty());
}

// The comparison is exact and case-sensitive; null equals nothing, not even an empty string, while
// two empty strings are equal.
TEST_F(HostSuites, CompareIsNonZeroOnlyForEqualStrings) {
  EXPECT_NE(host::kBasicTable.IsEqual("AI Go", "AI Go"), 0);
  EXPECT_EQ(host::kBasicTable.IsEqual("AI Go", "AI Got"), 0);
  EXPECT_EQ(host::kBasicTable.IsEqual("AI Go", "ai go"), 0);
  EXPECT_EQ(host::kBasicTable.IsEqual("", nullptr), 0);
  EXPECT_NE(host::kBasicTable.IsEqual("", ""), 0);
}

// ---- Blocks -----------------------------------------------------------------

TEST_F(HostSuites, BlocksAreTrackedUntilFreedAndFreeingTwiceIsAnError) {
  void* block = nullptr;
  ASSERT_EQ(host::kBlocksTable.AllocateBlock(580, "globals", &block), tl::kNoError);
  ASSERT_NE(block, nullptr);
  std::memset(block, 0, 580);  // the whole block is usable
  // Each live block is recorded with its name and size, and FindBlock finds a block by that name.
  ASSERT_EQ(host::LiveBlocks().size(), 1u);
  EXPECT_EQ(host::LiveBlocks()[0].name, "globals");
  EXPECT_EQ(host::LiveBlocks()[0].size, 580);
  EXPECT_EQ(host::FindBlock("globals"), block);

  EXPECT_EQ(host::kBlocksTable.FreeBlock(block), tl::kNoError);
  EXPECT_TRUE(host::LiveBlocks().empty());
  // FreeBlock accepts only a live block it allocated: the freed pointer, a stack address and null
  // all get kUnknownObject.
  EXPECT_EQ(host::kBlocksTable.FreeBlock(block), host::kUnknownObject);
  int local = 0;
  EXPECT_EQ(host::kBlocksTable.FreeBlock(&local), host::kUnknownObject);
  EXPECT_EQ(host::kBlocksTable.FreeBlock(nullptr), host::kUnknownObject);
}

TEST_F(HostSuites, BlockRequestsWithoutSizeOrResultAreRefused) {
  void* block = nullptr;
  // A negative size or a null result pointer is refused, but a zero-size block is allocated and
  // must still be freed to leave no live block.
  EXPECT_EQ(host::kBlocksTable.AllocateBlock(-1, "x", &block), host::kBadParameter);
  EXPECT_EQ(host::kBlocksTable.AllocateBlock(4, "x", nullptr), host::kBadParameter);
  EXPECT_EQ(host::kBlocksTable.AllocateBlock(0, "empty", &block), tl::kNoError);
  EXPECT_EQ(host::kBlocksTable.FreeBlock(block), tl::kNoError);
  EXPECT_TRUE(host::LiveBlocks().empty());
}

// ---- Memory handles -------------------------------------------------------

TEST_F(HostSuites, HandleAddressesItsBlockUntilDisposedOfOnce) {
  tl::MemoryHandle handle = nullptr;
  // The handle points at a master pointer that addresses the data; two bytes hold the one int16_t
  // written below.
  ASSERT_EQ(host::kMdMemoryTable.NewHandle(2, &handle), tl::kNoError);
  ASSERT_NE(handle, nullptr);
  ASSERT_NE(*handle, nullptr);
  *static_cast<std::int16_t*>(*handle) = 3;
  EXPECT_EQ(host::HandleSize(handle), 2);
  EXPECT_EQ(host::LiveHandles().size(), 1u);

  EXPECT_EQ(host::kMdMemoryTable.DisposeHandle(handle), tl::kNoError);
  EXPECT_EQ(host::DisposalCount(handle), 1);
  EXPECT_TRUE(host::LiveHandles().empty());
  // Disposal nulls the master pointer but keeps the handle known, so a second disposal is refused
  // with kUnknownObject yet still counted, which lets a test see a double disposal.
  EXPECT_EQ(*handle, nullptr) << "a disposed handle addresses nothing";

  EXPECT_EQ(host::kMdMemoryTable.DisposeHandle(handle), host::kUnknownObject);
  EXPECT_EQ(host::DisposalCount(handle), 2) << "the second disposal is counted";
}

TEST_F(HostSuites, UnknownHandlesAreRefused) {
  void* master = nullptr;
  // Only handles the host made are known: an arbitrary master pointer or null is refused and not
  // counted, and a negative size or a null result is kBadParameter that leaves `handle` null.
  EXPECT_EQ(host::kMdMemoryTable.DisposeHandle(&master), host::kUnknownObject);
  EXPECT_EQ(host::kMdMemoryTable.DisposeHandle(nullptr), host::kUnknownObject);
  EXPECT_EQ(host::DisposalCount(&master), 0);
  tl::MemoryHandle handle = nullptr;
  EXPECT_EQ(host::kMdMemoryTable.NewHandle(-2, &handle), host::kBadParameter);
  EXPECT_EQ(host::kMdMemoryTable.NewHandle(2, nullptr), host::kBadParameter);
  EXPECT_EQ(handle, nullptr);
}

TEST_F(HostSuites, HostMadeHandlesAreTrackedLikeThePluginsOwn) {
  // Handles made by the host itself appear in LiveHandles and are disposed of through the suite
  // like the plug-in's own; a negative size gives null.
  const tl::MemoryHandle handle = host::NewMemoryHandle(3 * sizeof(void*));
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(host::LiveHandles().size(), 1u);
  EXPECT_EQ(host::kMdMemoryTable.DisposeHandle(handle), tl::kNoError);
  EXPECT_EQ(host::DisposalCount(handle), 1);
  EXPECT_EQ(host::NewMemoryHandle(-1), nullptr);
}

// ---- Filters and menu items -------------------------------------------------

TEST_F(HostSuites, AddFilterCopiesItsTextsAndMakesOneMenuItem) {
  // The two menu texts are length-prefixed: octal \5 and \10 are 5 and 8, the lengths of "Paths"
  // and "Tidyline", and the installed filter holds them without that first byte.
  char name[] = "Tidyline";
  unsigned char category[] = "\5Paths";
  unsigned char title[] = "\10Tidyline";
  const tl::FilterMenuText text{category, title};
  tl::FilterHandle filter = nullptr;
  int plugin = 0;
  const auto ref = reinterpret_cast<tl::PluginRef>(&plugin);
  ASSERT_EQ(host::kFilterTable.AddFilter(ref, name, &text, 0, &filter), tl::kNoError);
  // Overwriting the caller's buffers after AddFilter shows the host stored copies of its own.
  std::memset(name, 'x', sizeof name - 1);  // the plug-in reuses its buffers
  std::memset(category, 'x', sizeof category);
  std::memset(title, 'x', sizeof title);

  ASSERT_EQ(host::InstalledFilters().size(), 1u);
  const host::InstalledFilter installed = host::InstalledFilters()[0];
  EXPECT_EQ(installed.handle, filter);
  EXPECT_EQ(installed.plugin, ref);
  EXPECT_EQ(installed.name, "Tidyline");
  EXPECT_EQ(installed.category, "Paths");
  EXPECT_EQ(installed.title, "Tidyline");

  tl::MenuItemHandle item = nullptr;
  // The menu item returned is the one AddFilter made, and it is the only one.
  ASSERT_EQ(host::kFilterTable.GetFilterMenuItem(filter, &item), tl::kNoError);
  EXPECT_EQ(item, installed.menuItem);
  EXPECT_EQ(host::MenuItems().size(), 1u);
  // The seven values after the item are stored unchanged in the item's update record.
  EXPECT_EQ(host::kMenuTable.UpdateAutomatically(item, 1, 0, 0, 2, 0, 0, 7), tl::kNoError);
  const auto recorded = host::FindMenuItem(item);
  ASSERT_TRUE(recorded && recorded->update);
  EXPECT_EQ(*recorded->update, (host::AutomaticUpdate{1, 0, 0, 2, 0, 0, 7}));
}

TEST_F(HostSuites, FilterAndMenuCallsRefuseWhatTheHostDidNotMake) {
  unsigned char texts[] = "\1P";
  const tl::FilterMenuText text{texts, texts};
  const tl::FilterMenuText noTitle{texts, nullptr};
  tl::FilterHandle filter = nullptr;
  // A null name, a null title or a null result pointer is refused and nothing is installed.
  EXPECT_EQ(host::kFilterTable.AddFilter(nullptr, nullptr, &text, 0, &filter), host::kBadParameter);
  EXPECT_EQ(host::kFilterTable.AddFilter(nullptr, "f", &noTitle, 0, &filter), host::kBadParameter);
  EXPECT_EQ(host::kFilterTable.AddFilter(nullptr, "f", &text, 0, nullptr), host::kBadParameter);
  EXPECT_TRUE(host::InstalledFilters().empty());

  int stranger = 0;
  tl::MenuItemHandle item = nullptr;
  // A filter or menu item handle the host did not issue gets kUnknownObject.
  EXPECT_EQ(host::kFilterTable.GetFilterMenuItem(reinterpret_cast<tl::FilterHandle>(&stranger), &item),
            host::kUnknownObject);
  EXPECT_EQ(host::kMenuTable.UpdateAutomatically(reinterpret_cast<tl::MenuItemHandle>(&stranger), 1, 0, 0, 2, 0, 0,
                                                  0),
            host::kUnknownObject);
}

// ResetHost frees every block and handle, drops every held suite and offers a withheld suite
// again, so the Art suite can be acquired afterwards.
TEST_F(HostSuites, ResetFreesAndForgetsEverything) {
  void* block = nullptr;
  ASSERT_EQ(host::kBlocksTable.AllocateBlock(8, "b", &block), tl::kNoError);
  ASSERT_NE(host::NewMemoryHandle(8), nullptr);
  const void* suite = nullptr;
  ASSERT_EQ(host::kBasicTable.AcquireSuite(tl::kTagSuite.name, 2, &suite), tl::kNoError);
  host::WithholdSuite(tl::kArtSuite.name);
  host::ResetHost();
  EXPECT_TRUE(host::LiveBlocks().empty());
  EXPECT_TRUE(host::LiveHandles().empty());
  EXPECT_TRUE(host::HeldSuites().empty());
  EXPECT_EQ(host::kBasicTable.AcquireSuite(tl::kArtSuite.name, 9, &suite), tl::kNoError);
}

}  // namespace
