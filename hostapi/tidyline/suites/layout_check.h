// Slot positions of every operation, checked at compile time.
#pragma once
#include <cstddef>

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

namespace tl::layout {

// Asserts that a field lies n pointer-sized slots from the start of its suite, with a plain
// function pointer as the unit. This holds because each suite holds only function pointers or
// arrays of them. For example, slot 6 of FilterSuite means an offset of 24 bytes with 4-byte
// pointers and 48 with 8. A reserved array of the wrong length or a moved field stops the build.
#define TL_SLOT(Suite, Field, n) static_assert(offsetof(Suite, Field) == (n) * sizeof(void (*)()))
TL_SLOT(BlocksSuite, FreeBlock, 1);
TL_SLOT(MdMemorySuite, DisposeHandle, 1);
// The reserved arrays of RealMathSuite must sum to each slot. DegreesToRadians follows ten
// reserved entries, so its slot is 10, and TransformPoint follows 46 entries before it, so its
// slot is 48.
TL_SLOT(RealMathSuite, DegreesToRadians, 10);
TL_SLOT(RealMathSuite, RadiansToDegrees, 11);
TL_SLOT(RealMathSuite, EqualPoints, 17);
TL_SLOT(RealMathSuite, PointAngle, 19);
TL_SLOT(RealMathSuite, PointDistance, 20);
TL_SLOT(RealMathSuite, UnionRect, 28);
TL_SLOT(RealMathSuite, SetIdentityMatrix, 36);
TL_SLOT(RealMathSuite, ConcatTranslate, 43);
TL_SLOT(RealMathSuite, ConcatRotate, 45);
TL_SLOT(RealMathSuite, TransformPoint, 48);
TL_SLOT(ArtSuite, GetArtType, 6);
TL_SLOT(ArtSuite, GetFirstChild, 10);
TL_SLOT(ArtSuite, GetNextSibling, 11);
TL_SLOT(ArtSuite, GetBounds, 13);
TL_SLOT(UserSuite, NumberToText, 4);
TL_SLOT(UserSuite, TextToNumber, 5);
TL_SLOT(MatchingArtSuite, GetMatchingArt, 1);
// Slot 0 checks that nothing comes before the first operation.
TL_SLOT(PathSuite, GetSegmentCount, 0);
TL_SLOT(PathSuite, GetSegments, 2);
TL_SLOT(PathSuite, SetSegments, 3);
TL_SLOT(PathSuite, GetClosed, 6);
TL_SLOT(PreferenceSuite, GetInteger, 2);
TL_SLOT(PreferenceSuite, PutInteger, 3);
TL_SLOT(PreferenceSuite, GetReal, 4);
TL_SLOT(TagSuite, SetTag, 0);
TL_SLOT(MenuSuite, UpdateAutomatically, 8);
TL_SLOT(FilterSuite, AddFilter, 0);
TL_SLOT(FilterSuite, GetFilterMenuItem, 6);
TL_SLOT(AdmBasicSuite, GetIndexString, 0);
TL_SLOT(AdmBasicSuite, MessageAlert, 3);
TL_SLOT(AdmDialogSuite, Modal, 1);
TL_SLOT(AdmDialogSuite, GetUserData, 23);
TL_SLOT(AdmDialogSuite, GetItem, 68);
TL_SLOT(AdmItemSuite, SetNotifyProc, 10);
TL_SLOT(AdmItemSuite, DefaultNotify, 12);
TL_SLOT(AdmItemSuite, GetDialog, 23);
TL_SLOT(AdmItemSuite, GetPluginRef, 28);
TL_SLOT(AdmItemSuite, SetFont, 70);
TL_SLOT(AdmItemSuite, SetText, 72);
TL_SLOT(AdmItemSuite, SetBooleanValue, 86);
TL_SLOT(AdmItemSuite, GetBooleanValue, 87);
#undef TL_SLOT

}  // namespace tl::layout
