/*
 * Keeps a list of extra reset functions; ResetHost runs them first, then resets each built-in part
 * of the host in a fixed order.
 */
#include "host/core/reset.h"

#include <vector>

#include "host/core/alerts.h"
#include "host/core/keyboard.h"
#include "host/core/trace.h"
#include "host/core/warnings.h"
#include "host/document/document.h"
#include "host/suites/basic.h"
#include "host/suites/blocks.h"
#include "host/suites/filter.h"
#include "host/suites/md_memory.h"
#include "host/suites/menu.h"
#include "host/suites/preference.h"

namespace host {

namespace {
// A function-local static, so registrations from other files' static initialisers find the vector
// already built, whatever order those initialisers run in.
std::vector<void (*)()>& Registered() {
  static std::vector<void (*)()> resets;
  return resets;
}
}  // namespace

bool RegisterReset(void (*reset)()) {
  Registered().push_back(reset);
  return true;
}

void ResetHost() {
  ResetInstruments();
  for (void (*reset)() : Registered()) reset();
  ResetDocument();
  ResetBasicSuite();
  ResetBlocks();
  ResetMemoryHandles();
  ResetFilters();
  ResetMenus();
  ResetPreferences();
  SetModifierKeys({});
  ClearAlerts();
  ClearWarnings();
}

}  // namespace host
