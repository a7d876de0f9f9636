/*
 * Obtains and gives back the host suites listed in SuiteTable as a nested pair: only the outermost
 * AcquireSuites fills each row's slot in gSuiteSlots, and only the matching outermost
 * ReleaseSuites empties them, with gSuiteNesting counting the depth. The counter moves even when a
 * call fails, so every AcquireSuites needs its ReleaseSuites.
 */
#include "core/suites.h"

#include <cstdio>

#include "tidyline/suites/layout_check.h"
#include "tidyline/suites/names.h"

namespace tidyline {

const void* gSuiteSlots[kSuiteCount] = {};
std::int16_t gSuiteNesting = 0;

// Each row holds a suite's name and version with the address of its slot, so the kRow constants
// decide which slot each suite lands in.
#define TL_ROW(id, row) {tl::id.name, tl::id.version, &gSuiteSlots[row]}
const SuiteRow SuiteTable[kSuiteCount] = {
    TL_ROW(kBlocksSuite, kRowBlocks),
    TL_ROW(kAccessSuite, kRowAccess),
    TL_ROW(kMdMemorySuite, kRowMdMemory),
    TL_ROW(kRealMathSuite, kRowRealMath),
    TL_ROW(kArtSuite, kRowArt),
    TL_ROW(kUserSuite, kRowUser),
    TL_ROW(kMatchingArtSuite, kRowMatchingArt),
    TL_ROW(kPathSuite, kRowPath),
    TL_ROW(kRealBezierSuite, kRowRealBezier),
    TL_ROW(kPathStyleSuite, kRowPathStyle),
    TL_ROW(kDocumentViewSuite, kRowDocumentView),
    TL_ROW(kPreferenceSuite, kRowPreference),
    TL_ROW(kRuntimeSuite, kRowRuntime),
    TL_ROW(kTagSuite, kRowTag),
    TL_ROW(kMenuSuite, kRowMenu),
    TL_ROW(kFilterSuite, kRowFilter),
    TL_ROW(kAdmBasicSuite, kRowAdmBasic),
    TL_ROW(kAdmDialogSuite, kRowAdmDialog),
    TL_ROW(kAdmItemSuite, kRowAdmItem),
};
#undef TL_ROW

tl::ResultCode AcquireSuites(const tl::BasicSuite* basic) {
  tl::ResultCode result = tl::kNoError;
  if (gSuiteNesting == 0) {
    for (const SuiteRow& row : SuiteTable) {
      result = basic->AcquireSuite(row.name, row.version, row.slot);
      // Stops at the first failure; later rows keep null slots, which ReleaseSuites then skips.
      // The alert is shown only when AdmBasic() yields a suite.
      if (result != tl::kNoError) {
        if (const tl::AdmBasicSuite* adm = AdmBasic()) {
          char text[256];
          // snprintf cuts the message to fit the 256-byte buffer.
          std::snprintf(text, sizeof text, "Error: %d, suite: %s, version: %d!", static_cast<int>(result), row.name,
                        static_cast<int>(row.version));
          adm->MessageAlert(text);
        }
        break;
      }
    }
  }
  ++gSuiteNesting;
  return result;
}

tl::ResultCode ReleaseSuites(const tl::BasicSuite* basic) {
  tl::ResultCode result = tl::kNoError;
  // Only the last release, at depth 1, gives the suites back.
  if (gSuiteNesting == 1) {
    for (const SuiteRow& row : SuiteTable) {
      // A row this message never obtained has nothing to give back.
      if (*row.slot == nullptr) continue;
      result = basic->ReleaseSuite(row.name, row.version);
      // After a failed release, that slot and the ones after it stay set.
      if (result != tl::kNoError) break;
      *row.slot = nullptr;
    }
  }
  --gSuiteNesting;
  return result;
}

}  // namespace tidyline
