/*
 * Sends each message to the plug-in and turns its result into an Outcome. Every message method
 * first counts the dialogs shown so far. Describe then looks only at the dialogs shown since that
 * count, looking for the plug-in's error dialog, and prefers its sentence and code over the host's
 * description. Startup records the filter this plug-in installed, which ChooseParameters, Mode and
 * Apply then pass back. started_ makes Shutdown follow only a Startup, and only once.
 */
#include "command/session.h"

#include "host/core/codes.h"
#include "host/dialogs/recording.h"
#include "host/suites/filter.h"
#include "host/suites/md_memory.h"
#include "tidyline/plugin_names.h"

namespace tl::cli {

std::string Outcome::Message() const {
  // With no sentence captured, only the code text is given, for example "the plug-in answered
  // -108".
  if (sentence.empty()) return "the plug-in answered " + code_text;
  return sentence + " (code " + code_text + ")";
}

std::string Session::Load(const std::filesystem::path& library) { return plugin_.Load(library); }

Outcome Session::Describe(tl::ResultCode code, std::size_t dialogs_before) const {
  Outcome outcome;
  outcome.code = code;
  // A success carries no text: sentence and code_text stay empty.
  if (code == tl::kNoError) return outcome;
  outcome.code_text = host::DescribeCode(code);
  // The plug-in's report of this message, if it showed one.
  const auto& shown = host::ShownDialogs();
  // Walks back from the newest dialog and stops at the count taken before the message, so an error
  // dialog left by an earlier message is never read. The latest error dialog of this message wins.
  for (std::size_t i = shown.size(); i > dialogs_before; --i) {
    const host::ShownDialog& dialog = shown[i - 1];
    if (dialog.name != tl::kErrorDialogName) continue;
    const host::ShownItem* sentence = dialog.Item(tl::kErrorSentenceItem);
    const host::ShownItem* code_item = dialog.Item(tl::kErrorCodeItem);
    if (sentence != nullptr) outcome.sentence = sentence->text;
    // The dialog's code replaces the host's description only when the dialog has that item.
    if (code_item != nullptr) outcome.code_text = code_item->text;
    break;
  }
  return outcome;
}

Outcome Session::Startup() {
  const std::size_t before = host::ShownDialogs().size();
  const tl::ResultCode code = plugin_.Startup();
  started_ = true;  // even a failed start-up is followed by "Shutdown", so the plug-in can free what it made
  if (code == tl::kNoError) {
    // Takes the first installed filter that belongs to this plug-in. When there is none, filter_
    // stays null and ChooseMode reports it.
    for (const host::InstalledFilter& filter : host::InstalledFilters()) {
      if (filter.plugin == plugin_.Ref()) {
        filter_ = filter.handle;
        break;
      }
    }
  }
  return Describe(code, before);
}

Outcome Session::ChooseParameters(host::ModifierKeys keys) {
  const std::size_t before = host::ShownDialogs().size();
  host::SetModifierKeys(keys);
  const tl::ResultCode code = plugin_.GetParameters(filter_);
  // The keys are released whatever the plug-in answered.
  host::SetModifierKeys({});
  return Describe(code, before);
}

std::optional<std::int16_t> Session::Mode() const {
  const tl::MemoryHandle parameters = plugin_.Parameters(filter_);
  // The mode is the first two bytes of the parameters block, read as int16. The handle, the block
  // it points to, and a size of at least 2 are all required.
  if (parameters == nullptr || *parameters == nullptr || host::HandleSize(parameters) < 2) return std::nullopt;
  return *static_cast<const std::int16_t*>(*parameters);
}

Outcome Session::Apply() {
  const std::size_t before = host::ShownDialogs().size();
  return Describe(plugin_.Go(filter_), before);
}

Outcome Session::About() {
  const std::size_t before = host::ShownDialogs().size();
  return Describe(plugin_.About(), before);
}

Outcome Session::Shutdown() {
  // Without a start this answers a default Outcome, which is ok. started_ is cleared before
  // sending, so a second call sends nothing.
  if (!started_) return {};
  started_ = false;
  const std::size_t before = host::ShownDialogs().size();
  return Describe(plugin_.Shutdown(), before);
}

}  // namespace tl::cli
