/*
 * Prepares dialog tests without opening the plug-in library. The host's offered suite tables are
 * copied by name into the plug-in's gSuiteSlots, and a static host record of the plug-in, built
 * from its resource file, becomes the message's plugin. SetUp resets the host before filling the
 * slots, because the slots take their tables from what the host offers at that moment. TearDown
 * nulls every slot again, so no test sees tables left from the one before.
 */
#include "tests/support/ui_fixture.h"

#include <cstring>
#include <string_view>

#include "host/core/reset.h"
#include "host/dialogs/dialog_manager.h"
#include "host/loader/plugin_object.h"
#include "host/resources/resource_source.h"
#include "host/suites/basic.h"
#include "host/suites/tables.h"
#include "core/suites.h"
#include "user32_keyboard.h"

namespace tidyline_test {

namespace {

std::shared_ptr<const host::PluginResources> PluginResources() {
  // This is built once per process from the resource file and shared by every caller.
  static const auto resources = std::make_shared<const host::PluginResources>(
      std::shared_ptr<const host::ResourceSource>(host::ResFileSource::FromFile(TIDYLINE_RESOURCE_FILE)));
  return resources;
}

void FillSuiteSlots() {
  // Each row starts null and gets the table whose offered name equals the row's name. A row with
  // no match stays null, and when several names match, the last one wins.
  for (int row = 0; row < tidyline::kSuiteCount; ++row) {
    tidyline::gSuiteSlots[row] = nullptr;
    for (const host::OfferedSuite& suite : host::OfferedSuites())
      if (std::string_view(suite.name) == tidyline::SuiteTable[row].name)
        tidyline::gSuiteSlots[row] = suite.table;
  }
}

}  // namespace

tl::PluginRef TestPlugin() {
  // The object is static, so the pointer stays valid across tests and the object is built only
  // once.
  static tl::PluginObject plugin{TIDYLINE_RESOURCE_FILE, nullptr, PluginResources()};
  return &plugin;
}

void UiTest::SetUp() {
  host::ResetHost();
  FillSuiteSlots();
  HoldKeys({});
  message.plugin = TestPlugin();
  message.basic = &host::kBasicTable;
}

void UiTest::TearDown() {
  for (const void*& slot : tidyline::gSuiteSlots) slot = nullptr;
  host::ResetHost();
}

std::shared_ptr<host::ScriptUser> UiTest::Install(std::shared_ptr<host::ScriptUser> user) {
  host::SetDialogUser(user);
  return user;
}

std::shared_ptr<host::ScriptUser> UiTest::Script(std::vector<host::ScriptAction> actions) {
  return Install(std::make_shared<host::ScriptUser>(std::move(actions)));
}

std::shared_ptr<host::ScriptUser> UiTest::Script(const std::string& text) {
  return Script(host::ParseScript(text));
}

void UiTest::HoldKeys(std::initializer_list<int> keys) {
  unsigned char state[256] = {};
  // The high bit marks a key as down in the 256-entry state. Every key must lie in 0 to 255, and
  // any key not listed is up.
  for (int key : keys) state[key] = 0x80;
  SetKeyboardState(state);
}

std::vector<host::ShownDialog> UiTest::Shown(const std::string& name) {
  return host::ShownDialogsNamed(name);
}

}  // namespace tidyline_test
