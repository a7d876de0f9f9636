// Names and versions under which the host offers each suite.
#pragma once
#include <cstdint>

namespace tl {

// A name and version pair handed to the host's AcquireSuite and ReleaseSuite. SuiteTable links
// each pair to its row of gSuiteSlots.
struct SuiteId {
  const char* name;
  std::int32_t version;
};

// The order here does not matter; acquisition follows the order of SuiteTable.
inline constexpr SuiteId kBlocksSuite{"SP Blocks Suite", 2};
// Access, Real Bezier, Path Style, Document View and Runtime declare no operations. They are
// acquired and held for each message but never called.
inline constexpr SuiteId kAccessSuite{"SP Access Suite", 3};
inline constexpr SuiteId kMdMemorySuite{"AI MdMemory Suite", 1};
inline constexpr SuiteId kRealMathSuite{"AI Real Math Suite", 1};
inline constexpr SuiteId kArtSuite{"AI Art Suite", 9};
inline constexpr SuiteId kUserSuite{"AI User Suite", 5};
inline constexpr SuiteId kMatchingArtSuite{"AI Matching Art Suite", 4};
inline constexpr SuiteId kPathSuite{"AI Path Suite", 4};
inline constexpr SuiteId kRealBezierSuite{"AI Real Bezier Suite", 1};
inline constexpr SuiteId kPathStyleSuite{"AI Path Style Suite", 5};
inline constexpr SuiteId kDocumentViewSuite{"AI Document View Suite", 7};
inline constexpr SuiteId kPreferenceSuite{"AI Preference Suite", 2};
inline constexpr SuiteId kRuntimeSuite{"AI Runtime Suite", 7};
inline constexpr SuiteId kTagSuite{"AI Tag Suite", 2};
inline constexpr SuiteId kMenuSuite{"AI Menu Suite", 7};
inline constexpr SuiteId kFilterSuite{"AI Filter Suite", 2};
inline constexpr SuiteId kAdmBasicSuite{"ADM Basic Suite", 2};
inline constexpr SuiteId kAdmDialogSuite{"ADM Dialog Suite", 3};
inline constexpr SuiteId kAdmItemSuite{"ADM Item Suite", 4};

}  // namespace tl
