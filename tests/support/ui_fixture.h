// What the dialog tests share: the host's suite tables in the plug-in's suite
// slots, a host record of the plug-in holding its own resources, the keyboard
// with every key up, a clean dialog manager and call log, and a scripted user.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "host/dialogs/recording.h"
#include "host/dialogs/script_user.h"
#include "core/globals.h"
#include "tidyline/message.h"

namespace tidyline_test {

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Puts a script in front of the dialogs from now on.
  std::shared_ptr<host::ScriptUser> Script(std::vector<host::ScriptAction> actions);
  std::shared_ptr<host::ScriptUser> Script(const std::string& text);

  /// Holds exactly these virtual keys down.
  static void HoldKeys(std::initializer_list<int> keys);

  /// The dialogs shown under `name` since the test began.
  static std::vector<host::ShownDialog> Shown(const std::string& name);

  /// A filter message of the plug-in, and the last mode the shell would pass.
  tl::HostMessage message{};
  tidyline::SnapMode lastMode = tidyline::kModeHorizontalVertical;

 private:
  std::shared_ptr<host::ScriptUser> Install(std::shared_ptr<host::ScriptUser> user);
};

/// The host's record of the plug-in, its library never opened: only its
/// resources are there.
tl::PluginRef TestPlugin();

}  // namespace tidyline_test
