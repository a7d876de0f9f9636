// The host's dialog manager on the plug-in's own templates, driven by test
// init procedures and notifiers instead of the plug-in's.
#include "host/dialogs/dialog_manager.h"

#include <functional>
#include <optional>
#include <set>

#include "host/core/trace.h"
#include "host/dialogs/dialog.h"
#include "host/resources/plugin_resources.h"
#include "host/loader/plugin_object.h"
#include "host/suites/tables.h"
#include "tests/support/ui_fixture.h"

namespace tidyline_test {
namespace {

using host::ItemKind;
using host::ScriptAction;

// These are the host's ADM dialog and item tables, which every test here calls through.
const tl::AdmDialogSuite& Dialogs() { return host::kAdmDialogTable; }
const tl::AdmItemSuite& Items() { return host::kAdmItemTable; }

// What a test's init procedure does, reached through the dialog's user data.
struct Probe {
  // ProbeInit runs this once the dialog exists, so a test can fetch items and install notifiers
  // where an init procedure would.
  std::function<void(tl::DialogRef)> init;
  // ProbeInit returns this value; a non-zero value such as 7 makes Modal answer kModalFailed.
  std::int32_t initResult = 0;
};

std::int32_t ProbeInit(tl::DialogRef dialog) {
  // The probe is the user data that Run hands to Modal, so it must outlive the Run call.
  auto* probe = static_cast<Probe*>(Dialogs().GetUserData(dialog));
  if (probe->init) probe->init(dialog);
  return probe->initResult;
}

// The notifier every test installs; what it does is set per test.
std::function<void(tl::ItemRef, tl::NotifierRef)> gOnNotify;
// A notify proc is a plain function pointer, so a capturing lambda can reach it only through this
// global.
void ProbeNotify(tl::ItemRef item, tl::NotifierRef notifier) { gOnNotify(item, notifier); }

constexpr std::int32_t kModeDialog = 16100;
constexpr std::int32_t kHelpDialog = 16200;

class DialogManagerTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The no-op default lets a notifier run harmlessly in tests that set no handler.
    gOnNotify = [](tl::ItemRef, tl::NotifierRef) {};
  }
  void TearDown() override {
    // Clearing the handler here ensures no lambda holding a finished test's locals survives into
    // the next test.
    gOnNotify = nullptr;
    UiTest::TearDown();
  }
  // Modal answers the id of the item that ended the dialog (1 for OK, 2 for Cancel or close below)
  // or kModalFailed.
  std::int32_t Run(std::int32_t resource, Probe& probe, const char* name = "Probe") {
    return Dialogs().Modal(TestPlugin(), name, resource, 0, ProbeInit, &probe);
  }
};

// Every item of each of the plug-in's templates is shown, in order, with its
// id, the kind its class and style make, its text (or picture) and the
// dialog's font; the dialog has the template's caption and font. What the
// templates say is the resources' tests' (tests/resources/).
TEST_F(DialogManagerTest, BuildsOneItemPerTemplateItemOfTheRightKind) {
  const host::PluginResources* resources = host::PluginResourcesOf(TestPlugin());
  ASSERT_NE(resources, nullptr);
  for (const std::int32_t resource : {tl::kModeDialogId, tl::kHelpDialogId, tl::kErrorDialogId, tl::kAboutDialogId}) {
    SCOPED_TRACE(testing::Message() << "dialog " << resource);
    const host::DialogTemplate dialog = resources->Dialog(static_cast<std::uint16_t>(resource));
    // ShownDialogs builds up across runs, so it is cleared for each template; index 0 is then this
    // run's dialog.
    host::ClearShownDialogs();
    // A single Close ends the dialog right after it is shown, before any item can change.
    Script({ScriptAction::Close()});
    Probe probe;
    Run(resource, probe);
    ASSERT_EQ(host::ShownDialogs().size(), 1u);
    const host::ShownDialog& shown = host::ShownDialogs()[0];
    EXPECT_EQ(shown.caption, dialog.caption);
    EXPECT_EQ(shown.fontName, dialog.fontName);
    EXPECT_EQ(shown.fontSize, dialog.fontSize);
    ASSERT_EQ(shown.items.size(), dialog.items.size());
    for (std::size_t i = 0; i < dialog.items.size(); ++i) {
      const host::DialogItem& made = dialog.items[i];
      const host::ShownItem& item = shown.items[i];
      SCOPED_TRACE(testing::Message() << "item " << made.id);
      EXPECT_EQ(item.id, made.id);
      EXPECT_EQ(item.kind, host::KindOf(made));
      // An item whose text is an id is shown with no text and with that id as its picture.
      if (made.text.isId) {
        EXPECT_EQ(item.text, "");
        EXPECT_EQ(item.picture, std::optional<std::uint16_t>(made.text.id));
      } else {
        EXPECT_EQ(item.text, made.text.name);
      }
      // Every item gets the dialog font and starts off, whatever its template says.
      EXPECT_EQ(item.font, tl::kDialogFont);
      EXPECT_FALSE(item.on);
    }
  }
  // The kinds the plug-in's dialogs are made of, all of them met above.
  std::set<ItemKind> kinds;
  // The kinds are gathered over all four templates, so that the check below proves each listed
  // kind is really made and the comparison above is not vacuous.
  for (const std::int32_t resource : {tl::kModeDialogId, tl::kHelpDialogId, tl::kErrorDialogId, tl::kAboutDialogId})
    for (const host::DialogItem& item : resources->Dialog(static_cast<std::uint16_t>(resource)).items)
      kinds.insert(host::KindOf(item));
  for (const ItemKind kind : {ItemKind::kDefaultPushButton, ItemKind::kPushButton, ItemKind::kRadioButton,
                              ItemKind::kStaticText, ItemKind::kSeparator, ItemKind::kFrame, ItemKind::kPicture})
    EXPECT_TRUE(kinds.count(kind)) << host::ItemKindName(kind);
}

TEST_F(DialogManagerTest, WithoutNotifiersOkAndCancelEndTheDialogAndOtherItemsDoNothing) {
  struct Case {
    const char* script;
    std::int32_t result;
  };
  // Without notifiers only items 1 and 2 end the dialog, each with its own id; close ends it with
  // 2, like Cancel.
  const Case cases[] = {
      {"click 1", 1},
      {"click 2", 2},
      {"close", 2},
      {"click 8; click 8; click 1", 1},  // Help without a notifier leaves the dialog open
      {"click 4; click 2", 2},           // so does a radio button
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const auto script = Script(c.script);
    Probe probe;
    EXPECT_EQ(Run(kModeDialog, probe), c.result);
    // With nothing left over, every click was taken while the dialog stayed open, so the clicks on
    // 8 and 4 did not end it early.
    EXPECT_EQ(script->Remaining(), 0u);
    EXPECT_TRUE(script->Problems().empty());
  }
}

TEST_F(DialogManagerTest, AnInstalledNotifierReplacesTheDefaultHandling) {
  std::vector<tl::ItemRef> notified;
  tl::ItemRef ok = nullptr;
  // The notifier handle passed in is never null here.
  gOnNotify = [&](tl::ItemRef item, tl::NotifierRef notifier) {
    notified.push_back(item);
    EXPECT_NE(notifier, nullptr);
  };
  Probe probe;
  probe.init = [&](tl::DialogRef dialog) {
    ok = Dialogs().GetItem(dialog, 1);
    // Only OK gets the notifier; Cancel keeps its default handling.
    Items().SetNotifyProc(ok, ProbeNotify);
  };
  // OK's notifier does not end the dialog: only Cancel does.
  Script("click 1; click 1; click 2");
  EXPECT_EQ(Run(kModeDialog, probe), 2);
  // Both OK clicks reached the notifier and neither ended the dialog; the third click, on Cancel,
  // ended it with 2.
  EXPECT_EQ(notified, (std::vector<tl::ItemRef>{ok, ok}));

  // A notifier that hands the activation on ends it as the default would.
  gOnNotify = [](tl::ItemRef item, tl::NotifierRef notifier) { Items().DefaultNotify(item, notifier); };
  Script("click 1");
  EXPECT_EQ(Run(kModeDialog, probe), 1);
}

TEST_F(DialogManagerTest, ClosingEndsWithCancelWithoutCallingAnyNotifier) {
  int calls = 0;
  gOnNotify = [&](tl::ItemRef, tl::NotifierRef) { ++calls; };
  Probe probe;
  probe.init = [](tl::DialogRef dialog) {
    // All eight items get the notifier, yet close reaches none of them: calls stays 0 and the
    // result is still 2.
    for (std::int32_t id = 1; id <= 8; ++id)
      Items().SetNotifyProc(Dialogs().GetItem(dialog, id), ProbeNotify);
  };
  Script("close");
  EXPECT_EQ(Run(kModeDialog, probe), 2);
  EXPECT_EQ(calls, 0);
}

TEST_F(DialogManagerTest, ClickingARadioButtonTurnsTheOthersOfItsRunOff) {
  Probe probe;
  probe.init = [](tl::DialogRef dialog) {
    // Setting a value is explicit: it does not touch the other buttons.
    Items().SetBooleanValue(Dialogs().GetItem(dialog, 3), 1);
    Items().SetBooleanValue(Dialogs().GetItem(dialog, 6), 1);
  };
  // Items 3 to 6 form one run. Clicking 5 turns 3, 4 and 6 off, clicking 5 again leaves it on, and
  // clicking 6 turns 5 off; the init's two explicit ons are both seen first.
  const auto script = Script(
      "expect 3 on; expect 6 on;"
      "click 5; expect 3 off; expect 4 off; expect 5 on; expect 6 off;"
      "click 5; expect 5 on;"
      "click 6; expect 5 off; expect 6 on; click 1");
  EXPECT_EQ(Run(kModeDialog, probe), 1);
  EXPECT_EQ(script->Problems(), std::vector<std::string>{});
  // ShownDialogs records the result each dialog ended with.
  EXPECT_EQ(host::ShownDialogs()[0].result, 1);
}

TEST_F(DialogManagerTest, ADialogThatCannotRunAnswersAResultOtherThanOk) {
  Probe probe;
  const auto script = Script("click 1");
  EXPECT_EQ(Run(12345, probe), host::kModalFailed);  // no such template
  // 0x10000 + kModeDialog would equal kModeDialog if cut to 16 bits, so this shows the id is
  // checked whole.
  EXPECT_EQ(Run(-1, probe), host::kModalFailed);
  EXPECT_EQ(Run(0x10000 + kModeDialog, probe), host::kModalFailed);
  probe.initResult = 7;  // an init procedure that fails
  EXPECT_EQ(Run(kModeDialog, probe), host::kModalFailed);
  // The reset lets the final run with the real plug-in succeed.
  probe.initResult = 0;
  // The templates are those of the plug-in the reference names: there are
  // none for one whose library is closed, for a reference the host never
  // handed out (never read through, which AddressSanitizer would catch), or
  // for no reference at all.
  tl::PluginObject closed{"Closed.so", nullptr, nullptr};
  // Being static, this has a lasting address that the host never handed out.
  static std::uint8_t notARecord;
  for (const tl::PluginRef plugin : {&closed, reinterpret_cast<tl::PluginRef>(&notARecord),
                                     static_cast<tl::PluginRef>(nullptr)})
    EXPECT_EQ(Dialogs().Modal(plugin, "Probe", kModeDialog, 0, ProbeInit, &probe), host::kModalFailed);
  // None of the failed runs showed a dialog.
  EXPECT_TRUE(host::ShownDialogs().empty());
  EXPECT_EQ(script->Remaining(), 1u);  // nobody was asked anything

  // The same probe succeeds with TestPlugin, so the failures above came from the references, not
  // from the probe.
  EXPECT_EQ(Dialogs().Modal(TestPlugin(), "Probe", kModeDialog, 0, ProbeInit, &probe), 1);
}

TEST_F(DialogManagerTest, HandlesNameTheirDialogItemAndPlugin) {
  Probe probe;
  probe.init = [&](tl::DialogRef dialog) {
    EXPECT_EQ(Dialogs().GetUserData(dialog), &probe);
    // Ids outside the template, 9 and -1, name no item, while 7 and 8 name two distinct items.
    EXPECT_EQ(Dialogs().GetItem(dialog, 9), nullptr);
    EXPECT_EQ(Dialogs().GetItem(dialog, -1), nullptr);
    const tl::ItemRef help = Dialogs().GetItem(dialog, 8);
    ASSERT_NE(help, nullptr);
    EXPECT_NE(help, Dialogs().GetItem(dialog, 7));
    // An item leads back to its own dialog and to the plug-in that opened it.
    EXPECT_EQ(Items().GetDialog(help), dialog);
    EXPECT_EQ(Items().GetPluginRef(help), TestPlugin());
  };
  Script("close");
  Run(kModeDialog, probe);
}

TEST_F(DialogManagerTest, NullAndStaleHandlesAreIgnored) {
  tl::DialogRef oldDialog = nullptr;
  tl::ItemRef oldItem = nullptr;
  Probe first;
  first.init = [&](tl::DialogRef dialog) {
    // These handles are kept for use after this first dialog has ended.
    oldDialog = dialog;
    oldItem = Dialogs().GetItem(dialog, 3);
  };
  Script("close");
  Run(kModeDialog, first);

  // For a null handle and for a stale one alike, getters answer null or 0 and setters do nothing;
  // GetBooleanValue reads 0 right after SetBooleanValue of 1.
  auto exercise = [](tl::DialogRef dialog, tl::ItemRef item) {
    EXPECT_EQ(Dialogs().GetUserData(dialog), nullptr);
    EXPECT_EQ(Dialogs().GetItem(dialog, 3), nullptr);
    Items().SetNotifyProc(item, ProbeNotify);
    Items().DefaultNotify(item, nullptr);
    EXPECT_EQ(Items().GetDialog(item), nullptr);
    EXPECT_EQ(Items().GetPluginRef(item), nullptr);
    Items().SetFont(item, tl::kPaletteFont);
    Items().SetText(item, "changed");
    Items().SetText(item, nullptr);
    Items().SetBooleanValue(item, 1);
    EXPECT_EQ(Items().GetBooleanValue(item), 0);
  };
  exercise(nullptr, nullptr);
  exercise(oldDialog, oldItem);

  // While another dialog of the same template is open, the old handles still
  // name nothing: the new dialog's items are untouched.
  Probe second;
  // Here the stale handles are exercised while a new dialog of the same template is open.
  second.init = [&](tl::DialogRef) { exercise(oldDialog, oldItem); };
  Script("close");
  Run(kModeDialog, second);
  // Item 3 of the new dialog keeps its template text, its off state and the dialog font, so none
  // of exercise's setters reached it.
  const host::ShownItem* radio = host::ShownDialogs().back().Item(3);
  EXPECT_EQ(radio->text, "Horizontal and vertical");
  EXPECT_FALSE(radio->on);
  EXPECT_EQ(radio->font, tl::kDialogFont);
}

TEST_F(DialogManagerTest, NestedDialogsTakeTheNextActionsAndReturnToTheOuterOne) {
  std::size_t depthInside = 0;
  std::int32_t nestedResult = 0;
  // The notifier opens a nested help dialog for the plug-in that its item belongs to.
  gOnNotify = [&](tl::ItemRef item, tl::NotifierRef) {
    Probe nested;
    // ModalDepth counts the open modal dialogs, so it reads 2 inside the nested one.
    nested.init = [&](tl::DialogRef) { depthInside = host::ModalDepth(); };
    nestedResult = Dialogs().Modal(Items().GetPluginRef(item), "Nested", kHelpDialog, 0, ProbeInit, &nested);
  };
  Probe outer;
  outer.init = [](tl::DialogRef dialog) {
    Items().SetNotifyProc(Dialogs().GetItem(dialog, 8), ProbeNotify);
    Items().SetBooleanValue(Dialogs().GetItem(dialog, 4), 1);
  };
  // The script is shared. After the first click 8, the nested dialog takes actions until its
  // close, and the outer one resumes with item 4 still on. The second click 8 opens another nested
  // dialog, which the next click 1 ends, and the last click 1 ends the outer one.
  const auto script = Script(
      "click 8; expect dialog \"Nested\"; close;"
      "expect dialog \"Outer\"; expect 4 on; click 8; click 1; click 1");
  EXPECT_EQ(Run(kModeDialog, outer, "Outer"), 1);
  EXPECT_EQ(script->Problems(), std::vector<std::string>{});
  EXPECT_EQ(depthInside, 2u);
  // Only the last nested run's result is kept: 1 from OK, while the first nested run ended by
  // close.
  EXPECT_EQ(nestedResult, 1);
  EXPECT_EQ(host::ModalDepth(), 0u);
  std::vector<std::string> order;
  for (const host::ShownDialog& shown : host::ShownDialogs()) order.push_back(shown.name);
  // Dialogs are listed in the order they opened, not the order they ended.
  EXPECT_EQ(order, (std::vector<std::string>{"Outer", "Nested", "Nested"}));
}

TEST_F(DialogManagerTest, DialogsOpeningDialogsWithoutEndStopAtTheDepthLimit) {
  std::vector<std::int32_t> results;
  Probe probe;
  // Every dialog puts the notifier on item 8, and the notifier opens another mode dialog with the
  // same probe, so each click 8 nests one level deeper.
  probe.init = [](tl::DialogRef dialog) { Items().SetNotifyProc(Dialogs().GetItem(dialog, 8), ProbeNotify); };
  gOnNotify = [&](tl::ItemRef item, tl::NotifierRef) {
    results.push_back(
        Dialogs().Modal(Items().GetPluginRef(item), "Again", kModeDialog, 0, ProbeInit, &probe));
  };
  // There are more clicks than the depth limit allows, so the script also runs out before every
  // dialog has ended.
  std::vector<ScriptAction> clicks(host::kMaxModalDepth + 5, ScriptAction::Click(8));
  const auto script = Script(clicks);
  // Once the script runs out, each open dialog is closed in turn, so the outermost one ends with
  // 2.
  EXPECT_EQ(Run(kModeDialog, probe), 2);
  // Exactly kMaxModalDepth dialogs were shown; the next Modal was refused.
  EXPECT_EQ(host::ShownDialogs().size(), host::kMaxModalDepth);
  ASSERT_FALSE(results.empty());
  // results fills as each notifier's Modal returns, so its first entry is the deepest attempt, the
  // one refused at the limit.
  EXPECT_EQ(results.front(), host::kModalFailed);  // the innermost answers first
  EXPECT_TRUE(script->RanOut());
}

TEST_F(DialogManagerTest, WithNobodyInFrontADialogClosesAtOnce) {
  // There is no dialog user here, so nothing will act on the dialog.
  host::SetDialogUser(nullptr);
  Probe probe;
  // The dialog is still shown, then ends at once with 2.
  EXPECT_EQ(Run(kModeDialog, probe), 2);
  EXPECT_EQ(host::ShownDialogs().size(), 1u);
}

TEST_F(DialogManagerTest, EveryOperationIsLoggedAndTheModalCallCanBeFailed) {
  host::SwitchInstrumentsOn();
  Probe probe;
  probe.init = [](tl::DialogRef dialog) {
    // ProbeInit has already fetched the user data once.
    const tl::ItemRef item = Dialogs().GetItem(dialog, 3);
    Items().SetNotifyProc(item, ProbeNotify);
    Items().DefaultNotify(item, nullptr);
    Items().GetDialog(item);
    Items().GetPluginRef(item);
    Items().SetFont(item, 2);
    Items().SetText(item, "text");
    Items().SetBooleanValue(item, 1);
    Items().GetBooleanValue(item);
  };
  Script("close");
  Run(kModeDialog, probe);
  // These are the eleven operations that ProbeInit and the init lambda call, by suite and slot:
  // three dialog operations and eight item operations, each called exactly once.
  const std::pair<host::Suite, int> operations[] = {
      {host::Suite::kAdmDialog, 1}, {host::Suite::kAdmDialog, 23}, {host::Suite::kAdmDialog, 68},
      {host::Suite::kAdmItem, 10},  {host::Suite::kAdmItem, 12},   {host::Suite::kAdmItem, 23},
      {host::Suite::kAdmItem, 28},  {host::Suite::kAdmItem, 70},   {host::Suite::kAdmItem, 72},
      {host::Suite::kAdmItem, 86},  {host::Suite::kAdmItem, 87},
  };
  for (const auto& [suite, slot] : operations)
    EXPECT_EQ(host::CallCount(suite, slot), 1) << host::SuiteName(suite) << " slot " << slot;

  const tl::ResultCode fault = tl::FourChar("Fail");
  // Failing the first call to that slot from now makes Run return the fault code as it is.
  host::FailCall(host::Suite::kAdmDialog, 1, 1, fault);
  // The list is cleared so the emptiness check below concerns only the failed run.
  host::ClearShownDialogs();
  EXPECT_EQ(Run(kModeDialog, probe), fault);
  EXPECT_TRUE(host::ShownDialogs().empty());
}

}  // namespace
}  // namespace tidyline_test
