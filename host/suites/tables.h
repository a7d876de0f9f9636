// The function tables our host hands out, one per suite. Each is defined in
// the file of its suite; the basic suite finds them by name and version.
#pragma once
#include "tidyline/basic_suite.h"
#include "tidyline/suites/adm_basic.h"
#include "tidyline/suites/adm_dialog.h"
#include "tidyline/suites/adm_item.h"
#include "tidyline/suites/art.h"
#include "tidyline/suites/blocks.h"
#include "tidyline/suites/filter.h"
#include "tidyline/suites/held.h"
#include "tidyline/suites/matching_art.h"
#include "tidyline/suites/md_memory.h"
#include "tidyline/suites/menu.h"
#include "tidyline/suites/path.h"
#include "tidyline/suites/preference.h"
#include "tidyline/suites/real_math.h"
#include "tidyline/suites/tag.h"
#include "tidyline/suites/user.h"

namespace host {

extern const tl::BasicSuite kBasicTable;
extern const tl::BlocksSuite kBlocksTable;
extern const tl::MdMemorySuite kMdMemoryTable;
extern const tl::RealMathSuite kRealMathTable;
extern const tl::ArtSuite kArtTable;
extern const tl::UserSuite kUserTable;
extern const tl::MatchingArtSuite kMatchingArtTable;
extern const tl::PathSuite kPathTable;
extern const tl::PreferenceSuite kPreferenceTable;
extern const tl::TagSuite kTagTable;
extern const tl::MenuSuite kMenuTable;
extern const tl::FilterSuite kFilterTable;
extern const tl::AdmBasicSuite kAdmBasicTable;
extern const tl::AdmDialogSuite kAdmDialogTable;
extern const tl::AdmItemSuite kAdmItemTable;
/// SP Access, AI Real Bezier, AI Path Style, AI Document View, AI Runtime.
extern const tl::HeldSuite kHeldTable;

}  // namespace host
