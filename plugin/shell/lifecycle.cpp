/*
 * Makes, hands over, takes back and frees the plug-in's globals block. Startup allocates and
 * zeroes it, sets the default mode, installs the filters and then reads the saved mode into it.
 * Unload gives the pointer to the host through the message, and Reload takes it back. Shutdown
 * saves the mode, frees the block and clears both pointers. Every handler here except Startup
 * relies on gGlobals as set by an earlier message.
 */
#include "shell/lifecycle.h"

#include <cstring>

#include "core/suites.h"
#include "shell/filters.h"
#include "shell/settings.h"
#include "tidyline/suites/names.h"
#include "ui/about_dialog.h"

namespace tidyline {

PluginGlobals* gGlobals = nullptr;

tl::ResultCode HandleStartup(tl::HostMessage* message) {
  void* block = nullptr;
  tl::ResultCode result = Blocks()->AllocateBlock(sizeof(PluginGlobals), tl::kGlobalsBlockName, &block);
  if (result != tl::kNoError) return result;
  gGlobals = static_cast<PluginGlobals*>(block);
  // The host hands out the block uncleared; empty filter slots must never
  // match a message's filter handle, and a failed settings read leaves mode 1.
  std::memset(gGlobals, 0, sizeof(PluginGlobals));
  gGlobals->lastMode = kModeHorizontalVertical;
  gGlobals->basic = message->basic;
  // The settings are read only once every filter is installed.
  result = InstallFilters(message, *gGlobals);
  if (result != tl::kNoError) return result;
  return ReadSettings(message->basic, gGlobals->lastMode);
}

tl::ResultCode HandleShutdown(tl::HostMessage* message) {
  // The mode is saved while the block still holds it. A failed write is ignored, so Shutdown's
  // code comes only from the blocks acquisition.
  if (gGlobals != nullptr) WriteSettings(message->basic, gGlobals->lastMode);
  const tl::BasicSuite* basic = message->basic;
  // The blocks suite is acquired into its table slot just for the free, and it is released right
  // after.
  tl::ResultCode result = basic->AcquireSuite(tl::kBlocksSuite.name, tl::kBlocksSuite.version,
                                              SuiteTable[kRowBlocks].slot);
  if (result == tl::kNoError) {
    if (gGlobals != nullptr) {
      Blocks()->FreeBlock(gGlobals);
      gGlobals = nullptr;
    }
    basic->ReleaseSuite(tl::kBlocksSuite.name, tl::kBlocksSuite.version);
  }
  // The host's pointer is cleared even when the block could not be freed.
  message->globals = nullptr;
  return result;
}

tl::ResultCode HandleUnload(tl::HostMessage* message) {
  message->globals = gGlobals;
  return tl::kNoError;
}

tl::ResultCode HandleReload(tl::HostMessage* message) {
  gGlobals = static_cast<PluginGlobals*>(message->globals);
  gSuiteNesting = 0;
  return tl::kNoError;
}

tl::ResultCode HandleAbout(tl::HostMessage* message) {
  ShowAboutDialog(message);
  return tl::kNoError;
}

}  // namespace tidyline
