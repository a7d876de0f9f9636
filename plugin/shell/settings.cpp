/*
 * Keeps the last snap mode in the host's preference store as an integer under the settings prefix
 * and mode key. Each call acquires the preference suite for itself and releases it before
 * returning.
 */
#include "shell/settings.h"

#include "tidyline/suites/names.h"
#include "tidyline/suites/preference.h"

namespace tidyline {

namespace {

// The settings reach the preference store through an acquisition of their
// own, independent of the suites held for the message.
const tl::PreferenceSuite* AcquirePreferences(const tl::BasicSuite* basic) {
  const void* suite = nullptr;
  if (basic->AcquireSuite(tl::kPreferenceSuite.name, tl::kPreferenceSuite.version, &suite) != tl::kNoError)
    return nullptr;
  return static_cast<const tl::PreferenceSuite*>(suite);
}

void ReleasePreferences(const tl::BasicSuite* basic) {
  basic->ReleaseSuite(tl::kPreferenceSuite.name, tl::kPreferenceSuite.version);
}

}  // namespace

tl::ResultCode ReadSettings(const tl::BasicSuite* basic, SnapMode& lastMode) {
  const tl::PreferenceSuite* preferences = AcquirePreferences(basic);
  // A missing preference suite is no error, and lastMode keeps its value.
  if (preferences == nullptr) return tl::kNoError;  // keep the default mode
  std::int32_t mode = kModeHorizontalVertical;
  const tl::ResultCode result = preferences->GetInteger(tl::kSettingsPrefix, tl::kModeKey, &mode);
  // Only the low 16 bits of the stored integer count, so 65537 reads as mode 1. A failed read
  // leaves lastMode unchanged but still returns its code.
  if (result == tl::kNoError) lastMode = static_cast<SnapMode>(static_cast<std::uint16_t>(mode));
  ReleasePreferences(basic);
  return result;
}

tl::ResultCode WriteSettings(const tl::BasicSuite* basic, SnapMode lastMode) {
  const tl::PreferenceSuite* preferences = AcquirePreferences(basic);
  if (preferences == nullptr) return tl::kNoError;
  // The mode is stored as the integer value of its enumerator, the form ReadSettings reads back.
  const tl::ResultCode result = preferences->PutInteger(tl::kSettingsPrefix, tl::kModeKey, lastMode);
  ReleasePreferences(basic);
  return result;
}

}  // namespace tidyline
