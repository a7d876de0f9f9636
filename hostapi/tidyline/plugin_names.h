// What a host sees of the Tidyline plug-in, beyond the suites: the names and
// numbers under which it shows its dialogs, keeps its setting and marks the
// paths it straightened. The plug-in and every host that drives it (our
// command, the tests) take them from here.
#pragma once
#include <cstdint>

namespace tl {

/// The mode of one use of the filter, kept in its parameters block and as
/// the plug-in's remembered setting. Any other value runs like mode 1.
using SnapMode = std::int16_t;
inline constexpr SnapMode kModeHorizontalVertical = 1;  // the page's axes
inline constexpr SnapMode kModeConstrainAngle = 2;      // the host's constrain angle
inline constexpr SnapMode kModeDominantAxis = 3;        // the selection's dominant axis
inline constexpr SnapMode kModeCollapseOnly = 4;        // direction points collapsed, nothing snapped

/// Tag set on every straightened path: the axis angle in radians, as text.
inline constexpr char kAxisTagName[] = "VOZuvuvIvadiroz";
inline constexpr char kAxisTagType[] = "string";

/// The filter's menu texts come in (category, title) pairs from this string
/// list; every filter is installed under kFilterName.
inline constexpr std::int32_t kFilterStringList = 16000;
inline constexpr char kFilterName[] = "Tidyline";

/// The remembered mode: preference entry kSettingsPrefix / kModeKey.
inline constexpr char kSettingsPrefix[] = "Tidyline";
inline constexpr char kModeKey[] = "mode";

/// The host memory block that holds the plug-in's globals.
inline constexpr char kGlobalsBlockName[] = "globals";

/// Item 1 of every dialog is its default OK button.
inline constexpr std::int32_t kOkItem = 1;

/// The mode dialog: a radio button per mode (mode m is item m + 2) and Help.
inline constexpr std::int32_t kModeDialogId = 16100;
inline constexpr char kModeDialogName[] = "Tidyline dialog";
inline constexpr std::int32_t kCancelItem = 2;
inline constexpr std::int32_t kModeHelpItem = 8;
constexpr std::int32_t ModeRadioItem(SnapMode mode) { return mode + 2; }

/// The help dialog, opened from the mode dialog's Help button.
inline constexpr std::int32_t kHelpDialogId = 16200;
inline constexpr char kHelpDialogName[] = "Help dialog";

/// The error dialog: the sentence of the code and the code as text.
inline constexpr std::int32_t kErrorDialogId = 16051;
inline constexpr char kErrorDialogName[] = "Error Dialog";
inline constexpr std::int32_t kErrorSentenceItem = 2;
inline constexpr std::int32_t kErrorCodeItem = 3;
/// Pairs of a code text and its sentence; the last pair's sentence serves
/// every code the list does not name.
inline constexpr std::int32_t kErrorMessageList = 16050;

/// The about box, with its picture item.
inline constexpr std::int32_t kAboutDialogId = 16050;
inline constexpr char kAboutDialogName[] = "About Dialog";
inline constexpr std::int32_t kAboutPictureItem = 4;

}  // namespace tl
