// The suites the plug-in holds while it handles a message, and the two walks
// that acquire and release all of them. Both walks count the nesting before
// they call the host, so that a host call that throws cannot leave the count
// off by one.
#pragma once
#include <cstdint>

#include "tidyline/basic_suite.h"
#include "tidyline/suites/adm_basic.h"
#include "tidyline/suites/adm_dialog.h"
#include "tidyline/suites/adm_item.h"
#include "tidyline/suites/art.h"
#include "tidyline/suites/blocks.h"
#include "tidyline/suites/filter.h"
#include "tidyline/suites/matching_art.h"
#include "tidyline/suites/md_memory.h"
#include "tidyline/suites/menu.h"
#include "tidyline/suites/path.h"
#include "tidyline/suites/preference.h"
#include "tidyline/suites/real_math.h"
#include "tidyline/suites/tag.h"
#include "tidyline/suites/user.h"

namespace tidyline {

/// Rows of the suite table, in the order they are acquired and released.
enum SuiteRowIndex : int {
  kRowBlocks, kRowAccess, kRowMdMemory, kRowRealMath, kRowArt, kRowUser, kRowMatchingArt,
  kRowPath, kRowRealBezier, kRowPathStyle, kRowDocumentView, kRowPreference, kRowRuntime,
  kRowTag, kRowMenu, kRowFilter, kRowAdmBasic, kRowAdmDialog, kRowAdmItem, kSuiteCount
};

struct SuiteRow {
  const char* name;
  std::int32_t version;
  const void** slot;  // receives the function table while the suite is held
};

extern const SuiteRow SuiteTable[kSuiteCount];

/// Pointer slots, null while the suite is not held.
extern const void* gSuiteSlots[kSuiteCount];

/// Messages between their AcquireSuites and their ReleaseSuites.
extern std::int16_t gSuiteNesting;

tl::ResultCode AcquireSuites(const tl::BasicSuite* basic);
tl::ResultCode ReleaseSuites(const tl::BasicSuite* basic);

template <typename Suite>
inline const Suite* Held(SuiteRowIndex row) {
  return static_cast<const Suite*>(gSuiteSlots[row]);
}

inline const tl::BlocksSuite* Blocks() { return Held<tl::BlocksSuite>(kRowBlocks); }
inline const tl::MdMemorySuite* MdMemory() { return Held<tl::MdMemorySuite>(kRowMdMemory); }
inline const tl::RealMathSuite* RealMath() { return Held<tl::RealMathSuite>(kRowRealMath); }
inline const tl::ArtSuite* Art() { return Held<tl::ArtSuite>(kRowArt); }
inline const tl::UserSuite* User() { return Held<tl::UserSuite>(kRowUser); }
inline const tl::MatchingArtSuite* MatchingArt() { return Held<tl::MatchingArtSuite>(kRowMatchingArt); }
inline const tl::PathSuite* Path() { return Held<tl::PathSuite>(kRowPath); }
inline const tl::PreferenceSuite* Preference() { return Held<tl::PreferenceSuite>(kRowPreference); }
inline const tl::TagSuite* Tag() { return Held<tl::TagSuite>(kRowTag); }
inline const tl::MenuSuite* Menu() { return Held<tl::MenuSuite>(kRowMenu); }
inline const tl::FilterSuite* Filter() { return Held<tl::FilterSuite>(kRowFilter); }
inline const tl::AdmBasicSuite* AdmBasic() { return Held<tl::AdmBasicSuite>(kRowAdmBasic); }
inline const tl::AdmDialogSuite* AdmDialog() { return Held<tl::AdmDialogSuite>(kRowAdmDialog); }
inline const tl::AdmItemSuite* AdmItem() { return Held<tl::AdmItemSuite>(kRowAdmItem); }

}  // namespace tidyline
