/*
 * Reads and writes the remembered SnapMode through a preference suite that each call acquires and
 * releases for itself. ReadSettings installs the filters first, so a failed installation returns
 * before any reading. Both calls do nothing when gGlobals is null, and both return success when
 * the suite cannot be acquired.
 */
#include "shell/settings.h"

#include "shell/filters.h"
#include "shell/globals.h"
#include "tidyline/suites/names.h"
#include "tidyline/suites/preference.h"

namespace tidyline {

namespace {

// The settings reach the preference store through an acquisition of their
// own, independent of the suites held for the message.
const tl::PreferenceSuite* AcquirePreferences(const tl::BasicSuite* basic) {
  const void* suite = nullptr;
  // A failed acquisition gives null, which both callers treat as having no store.
  if (basic->AcquireSuite(tl::kPreferenceSuite.name, tl::kPreferenceSuite.version, &suite) != tl::kNoError)
    return nullptr;
  return static_cast<const tl::PreferenceSuite*>(suite);
}

void ReleasePreferences(const tl::BasicSuite* basic) {
  basic->ReleaseSuite(tl::kPreferenceSuite.name, tl::kPreferenceSuite.version);
}

}  // namespace

tl::ResultCode ReadSettings(tl::HostMessage* message) {
  if (gGlobals == nullptr) return tl::kNoError;
  tl::ResultCode result = InstallFilters(message);
  if (result != tl::kNoError) return result;
  const tl::PreferenceSuite* preferences = AcquirePreferences(message->basic);
  if (preferences == nullptr) return tl::kNoError;  // keep the default mode
  std::int32_t mode = kModeHorizontalVertical;
  result = preferences->GetInteger(kSettingsPrefix, kModeKey, &mode);
  // The store keeps 32 bits and only the low 16 are kept, so a stored 65539 reads back as mode 3.
  if (result == tl::kNoError) gGlobals->lastMode = static_cast<SnapMode>(static_cast<std::uint16_t>(mode));
  ReleasePreferences(message->basic);
  // A GetInteger failure leaves lastMode unchanged and is returned only after the suite has been
  // released.
  return result;
}

tl::ResultCode WriteSettings(tl::HostMessage* message) {
  if (gGlobals == nullptr) return tl::kNoError;
  const tl::PreferenceSuite* preferences = AcquirePreferences(message->basic);
  if (preferences == nullptr) return tl::kNoError;
  tl::ResultCode result = preferences->PutInteger(kSettingsPrefix, kModeKey, gGlobals->lastMode);
  ReleasePreferences(message->basic);
  return result;
}

}  // namespace tidyline
