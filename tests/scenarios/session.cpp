/*
 * Gives each scenario a fresh host and its own folder, then loads the plug-in into it; a scenario
 * drives the plug-in through `plugin` and prints what happened with the Print methods. The
 * constructor opens the scenario in the report and the destructor closes it, so one Session must
 * live for exactly one scenario. PrintMessages and PrintDialogs keep a count of what they have
 * already printed, so each call prints only what is new. Load and Restart set those counts back to
 * 0, and Restart clears the shown dialogs so the two lists start again together.
 */
#include "tests/scenarios/session.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "host/core/reset.h"
#include "host/dialogs/dialog_manager.h"
#include "host/dialogs/recording.h"
#include "host/document/document.h"
#include "host/suites/filter.h"
#include "host/suites/preference.h"
#include "tests/scenarios/platform.h"

namespace scenarios {

namespace {

// Resets both the host and the document, so no suite, block, filter or art object from an earlier
// scenario reaches the next one.
void ResetAll() {
  host::ResetHost();
  host::ResetDocument();
}

}  // namespace

Session::Session(Report& report_, const std::filesystem::path& plugin_, const std::filesystem::path& work,
                 const std::string& name)
    : report(report_), library_(plugin_), folder_(work / name) {
  // The report learns the name before any check, so failures below are counted against this
  // scenario.
  report.Begin(name);
  BeginWindowScenario(name);
  std::error_code error;
  // The folder is emptied so that a preference file from an earlier run cannot hand a remembered
  // mode to this one.
  std::filesystem::remove_all(folder_, error);
  std::filesystem::create_directories(folder_, error);
  report.Check(!error, "cannot make the folder " + folder_.string() + ": " + error.message());
  // The reset comes before Load, so the plug-in starts up in a host with nothing left from an
  // earlier scenario.
  ResetAll();
  loaded_ = Load();
}

Session::~Session() {
  // The plug-in is closed before the window problems are read and before the host is reset, so
  // problems and pictures left by its last dialogs are still reported.
  plugin.Close();
  for (const std::string& problem : WindowProblems()) report.Fail("window system: " + problem);
  for (const std::filesystem::path& picture : WindowPictures()) report.Note("picture " + picture.string());
  ResetAll();
  report.End();
}

bool Session::Load() {
  // The preference file path and the constrain angle are set again on each load, because ResetAll,
  // which runs before every Load, may clear them.
  host::SetPreferenceFile(folder_ / "preferences");
  host::SetHostPreference(host::kConstrainAngleKey, kConstrainAngle);
  messagesPrinted_ = 0;
  dialogsPrinted_ = 0;
  const std::string error = plugin.Load(library_);
  return report.Check(error.empty(), "the plug-in does not load: " + error);
}

bool Session::Restart() {
  // Messages still unprinted are printed first: Load below sets the printed count back to 0, so
  // they would otherwise never reach the report.
  PrintMessages();
  report.Line("restart the host");
  plugin.Close();
  ResetAll();
  // The list is cleared because Load sets dialogsPrinted_ to 0; otherwise PrintDialogs would print
  // the dialogs of the first run again.
  host::ClearShownDialogs();
  loaded_ = Load();
  return loaded_;
}

std::int32_t Session::Expect(std::int32_t result, std::int32_t expected, const std::string& what) {
  // Only a mismatch is reported, as a failure naming both codes. The result comes back unchanged
  // so that callers can go on with it.
  report.Check(result == expected, what + " answered " + CodeText(result) + ", not " + CodeText(expected));
  return result;
}

void Session::Script(const std::string& script) {
  try {
    user_ = std::make_shared<host::ScriptUser>(host::ParseScript(script));
  } catch (const host::ScriptError& error) {
    report.Fail(std::string("bad script: ") + error.what());
    user_ = std::make_shared<host::ScriptUser>();
  }
  host::SetDialogUser(user_);
}

void Session::CheckScript() {
  // Nothing is checked before the first Script call.
  if (!user_) return;
  for (const std::string& problem : user_->Problems()) report.Fail("user: " + problem);
  report.Check(user_->Remaining() == 0,
               "the user still had " + std::to_string(user_->Remaining()) + " actions to do");
}

tl::FilterHandle Session::Filter() {
  const std::vector<host::InstalledFilter> filters = host::InstalledFilters();
  if (!report.Check(!filters.empty(), "no filter is installed")) return nullptr;
  return filters.front().handle;
}

std::int32_t Session::ParametersMode() {
  const tl::FilterHandle filter = Filter();
  const tl::MemoryHandle parameters = filter != nullptr ? plugin.Parameters(filter) : nullptr;
  // The parameters handle points at a pointer to the block: -1 when there is no filter, no handle
  // or no block; otherwise the block's first 16 bits are read as the mode.
  if (parameters == nullptr || *parameters == nullptr) return -1;
  return *static_cast<const std::int16_t*>(*parameters);
}

void Session::PrintMessages() {
  const std::vector<host::SentMessage>& messages = plugin.Messages();
  // For example, with 5 messages sent and 3 already printed, only indices 3 and 4 are printed.
  for (; messagesPrinted_ < messages.size(); ++messagesPrinted_) {
    const host::SentMessage& m = messages[messagesPrinted_];
    report.Line("message " + m.caller + " / " + m.selector + " depth " + std::to_string(m.depth) + " -> " +
                CodeText(m.result));
  }
}

std::size_t Session::PrintDialogs() {
  const std::vector<host::ShownDialog>& shown = host::ShownDialogs();
  std::size_t count = 0;
  // `count` counts only the dialogs printed in this call, while dialogsPrinted_ keeps counting
  // across calls.
  for (; dialogsPrinted_ < shown.size(); ++dialogsPrinted_, ++count) {
    const host::ShownDialog& d = shown[dialogsPrinted_];
    report.Line("dialog " + Quote(d.name) + " resource " + std::to_string(d.resource) + " caption " +
                Quote(d.caption) + " result " + (d.result ? std::to_string(*d.result) : "open"));
    for (const host::ShownItem& item : d.items) {
      std::string line = "  item " + std::to_string(item.id) + " " + std::string(host::ItemKindName(item.kind));
      if (!item.text.empty()) line += " " + Quote(item.text);
      if (item.kind == host::ItemKind::kRadioButton || item.kind == host::ItemKind::kCheckBox)
        line += item.on ? " on" : " off";
      if (item.font != host::kDefaultFont) line += " font " + std::to_string(item.font);
      if (item.picture) line += " bitmap " + std::to_string(*item.picture);
      report.Line(line);
    }
  }
  return count;
}

void Session::PrintDocument() {
  int index = 0;
  for (const tl::ArtHandle art : host::ArtInDocumentOrder()) {
    int depth = 0;
    // Depth counts the ancestors below the document root: art placed directly in the root gets 0,
    // and art inside one group gets 1.
    for (tl::ArtHandle up = host::Parent(art); up != nullptr && up != host::DocumentRoot(); up = host::Parent(up))
      ++depth;
    const std::int16_t type = host::ArtType(art);
    std::string line = "art " + std::to_string(index++) + " depth " + std::to_string(depth) + " type " +
                       std::to_string(type) + (host::IsSelected(art) ? " selected" : "");
    if (host::HoldsSegments(type))
      line += std::string(host::IsClosed(art) ? " closed" : " open") + " segments " +
              std::to_string(host::PathSegments(art).size());
    report.Line(line);
    int s = 0;
    const auto segments = host::HoldsSegments(type) ? host::PathSegments(art) : std::span<const tl::SegmentRecord>{};
    for (const tl::SegmentRecord& r : segments) {
      char flags[16];
      // The flags are printed as 8 hex digits padded with zeros, which fit the 16-byte buffer.
      std::snprintf(flags, sizeof flags, "%08lx", static_cast<unsigned long>(r.flags));
      report.Line("  seg " + std::to_string(s++) + " " + FloatText(r.anchor.x) + " " + FloatText(r.anchor.y) + " in " +
                  FloatText(r.in.x) + " " + FloatText(r.in.y) + " out " + FloatText(r.out.x) + " " +
                  FloatText(r.out.y) + " flags " + flags);
    }
    for (const host::ArtTag& tag : host::ArtTags(art))
      report.Line("  tag " + Quote(std::string(tag.name)) + " " + Quote(std::string(tag.type)) + " " +
                  Quote(std::string(tag.value)));
  }
}

std::string Session::PreferenceText() const {
  // When the file does not exist the stream reads nothing and the text stays "".
  std::ifstream in(folder_ / "preferences", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace scenarios
