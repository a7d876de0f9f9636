/*
 * Acquires every suite in table order into gSuiteSlots when the outermost message begins, and
 * gives back those held when it ends, so that nested messages share one set. gSuiteNesting counts
 * messages between the two calls: only a count going from 0 to 1 walks the acquisitions, and only
 * one going from 1 to 0 walks the releases. Each message must call ReleaseSuites even after
 * AcquireSuites failed, since the count changed either way.
 */
#include "core/suites.h"

#include <cstdio>

#include "tidyline/suites/layout_check.h"
#include "tidyline/suites/names.h"

namespace tidyline {

// Null until acquired. ReleaseSuites skips null rows, such as those after a failing row.
const void* gSuiteSlots[kSuiteCount] = {};
std::int16_t gSuiteNesting = 0;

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
  // Counted also when the walk fails, or when a host call throws out of it.
  if (gSuiteNesting++ != 0) return tl::kNoError;
  for (const SuiteRow& row : SuiteTable) {
    const tl::ResultCode result = basic->AcquireSuite(row.name, row.version, row.slot);
    if (result == tl::kNoError) continue;
    // The alert shows only if ADM Basic, row 16, was acquired earlier in this walk, so a failure
    // on an earlier row returns without one.
    if (const tl::AdmBasicSuite* adm = AdmBasic()) {
      char text[256];
      std::snprintf(text, sizeof text, "Error: %d, suite: %s, version: %d!", static_cast<int>(result), row.name,
                    static_cast<int>(row.version));
      adm->MessageAlert(text);
    }
    return result;
  }
  return tl::kNoError;
}

tl::ResultCode ReleaseSuites(const tl::BasicSuite* basic) {
  // Counted down whatever the walk meets, a host call that throws included.
  if (gSuiteNesting-- != 1) return tl::kNoError;
  for (const SuiteRow& row : SuiteTable) {
    // A row this message never obtained has nothing to give back.
    if (*row.slot == nullptr) continue;
    const tl::ResultCode result = basic->ReleaseSuite(row.name, row.version);
    if (result != tl::kNoError) return result;
    *row.slot = nullptr;
  }
  return tl::kNoError;
}

}  // namespace tidyline
