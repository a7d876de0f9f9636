#include "ui/error_report.h"

#include <cmath>
#include <cstring>

#include "core/strings.h"
#include "core/suites.h"
#include "tidyline/plugin_names.h"

namespace tidyline {

namespace {

// A code text is read into a number-text buffer, keeping room for the length byte.
constexpr std::int32_t kCodeTextLimit = static_cast<std::int32_t>(tl::kUserTextSize) - 1;
constexpr std::int32_t kSentenceLimit = 256;
// Entry indices are 16-bit; a list that never ends stops there.
constexpr std::int32_t kLastEntry = 0x7FFF;

bool IsNumberText(const char* text) { return text[0] == '-' || (text[0] >= '0' && text[0] <= '9'); }

// A code text that could not be read: the code's sentence cannot be known.
constexpr std::int32_t kNoSentence = -1;

// Finds the entry of the sentence for `code`: the one after its code text, or
// the last pair's sentence when the list does not name the code. A code text
// the host cannot read leaves kNoSentence: the entry before it is the sentence
// of another code (or the list's note), which must never be shown for this one.
std::int32_t SentenceEntry(tl::PluginRef plugin, tl::ResultCode code) {
  char text[tl::kUserTextSize];
  std::int32_t index = 1;
  for (; index < kLastEntry; index += 2) {
    text[0] = '\0';
    if (AdmBasic()->GetIndexString(plugin, tl::kErrorMessageList, index, text, kCodeTextLimit) != tl::kNoError)
      return kNoSentence;
    text[sizeof text - 1] = '\0';
    if (text[0] == '\0') break;
    std::int32_t value = 0;
    if (IsNumberText(text)) {
      CodeTextToNumber(text, &value);
    } else {
      ToLengthPrefixed(text);
      value = FourCharFromText(text);
    }
    if (value == code) return index + 1;
  }
  return index - 1;
}

}  // namespace

void ReportError(tl::HostMessage* message, tl::ResultCode code) {
  if (code == tl::kNoError || code == tl::kUserCancelled) return;
  if (AdmBasic() == nullptr || AdmDialog() == nullptr || AdmItem() == nullptr) return;

  ErrorReport report{};
  const std::int32_t entry = SentenceEntry(message->plugin, code);
  if (entry == kNoSentence) return;
  if (AdmBasic()->GetIndexString(message->plugin, tl::kErrorMessageList, entry, report.sentence, kSentenceLimit) !=
      tl::kNoError)
    return;
  report.sentence[sizeof report.sentence - 1] = '\0';

  // Codes from -65536 to 65535 read best as numbers, the rest as four characters.
  const std::uint32_t high = static_cast<std::uint32_t>(code) >> 16;
  if (high == 0 || high == 0xFFFF) {
    CodeToDecimalText(code, report.code);
  } else {
    FourCharToText(code, report.code);
    ToNulTerminated(report.code);
  }
  ShowErrorDialog(message, &report);
}

std::int32_t ShowErrorDialog(tl::HostMessage* message, ErrorReport* report) {
  if (AdmDialog() == nullptr || AdmItem() == nullptr) return 0;
  AdmDialog()->Modal(message->plugin, tl::kErrorDialogName, tl::kErrorDialogId, 0, ErrorDialogInit, report);
  return 0;
}

std::int32_t ErrorDialogInit(tl::DialogRef dialog) {
  const tl::AdmDialogSuite* dialogs = AdmDialog();
  const tl::AdmItemSuite* items = AdmItem();
  items->SetNotifyProc(dialogs->GetItem(dialog, tl::kOkItem), PassToDefault);
  const auto* report = static_cast<const ErrorReport*>(dialogs->GetUserData(dialog));
  items->SetText(dialogs->GetItem(dialog, tl::kErrorSentenceItem), report->sentence);
  items->SetText(dialogs->GetItem(dialog, tl::kErrorCodeItem), report->code);
  return 0;
}

void PassToDefault(tl::ItemRef item, tl::NotifierRef notifier) { AdmItem()->DefaultNotify(item, notifier); }

void CodeTextToNumber(char* text, std::int32_t* value) {
  ToLengthPrefixed(text);
  float number = 0.0f;
  User()->TextToNumber(reinterpret_cast<const unsigned char*>(text), &number);
  // Truncate toward zero and keep the low 16 bits; values beyond any integer
  // range reduce the same way instead of overflowing the conversion.
  double whole = number > 0.0f ? std::floor(number) : std::ceil(number);
  if (!std::isfinite(whole)) whole = 0.0;
  const auto low = static_cast<std::uint16_t>(static_cast<std::int32_t>(std::fmod(whole, 65536.0)));
  *value = static_cast<std::int16_t>(low);
}

tl::ResultCode FourCharFromText(const char* text) {
  // A text shorter than four characters is padded with spaces rather than
  // read past its end.
  const auto length = static_cast<unsigned char>(text[0]);
  std::uint32_t code = 0;
  for (int i = 1; i <= 4; ++i) {
    const unsigned char c = i <= length ? static_cast<unsigned char>(text[i]) : ' ';
    code = (code << 8) | c;
  }
  return static_cast<tl::ResultCode>(code);
}

void CodeToDecimalText(tl::ResultCode code, char* buffer) {
  buffer[0] = '\0';
  User()->NumberToText(static_cast<float>(code), 0, reinterpret_cast<unsigned char*>(buffer));
  ToNulTerminated(buffer);
}

void FourCharToText(tl::ResultCode code, char* buffer) {
  const auto bits = static_cast<std::uint32_t>(code);
  buffer[0] = 4;
  for (int i = 0; i < 4; ++i) buffer[1 + i] = static_cast<char>((bits >> (24 - 8 * i)) & 0xFF);
}

}  // namespace tidyline
