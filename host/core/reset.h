// Puts the whole host back in the state it starts in, between tests or runs.
#pragma once

namespace host {

/// Runs every registered reset, then forgets the document and every suite's
/// state (held counts, blocks and handles, which are freed, filters, menu
/// items, preferences in memory and the preference file setting, the host's
/// own preferences), the alerts and warnings, the instruments and the
/// modifier keys.
/// Unload the plug-in first: blocks it still points at are freed.
void ResetHost();

/// Adds a reset for state kept elsewhere in the host (the document, dialogs);
/// returns true so that it can initialise a static:
///   const bool registered = host::RegisterReset(&ResetDocument);
bool RegisterReset(void (*reset)());

}  // namespace host
