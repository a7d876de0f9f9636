// Showing a failure to the user: its sentence and its code, in the error dialog.
#pragma once
#include <cstdint>

#include "tidyline/handles.h"
#include "tidyline/message.h"

namespace tidyline {

inline constexpr int kErrorMessageList = 16050;
inline constexpr int kErrorDialogId = 16051;
inline constexpr char kErrorDialogName[] = "Error Dialog";

struct ErrorReport {
  char sentence[256];  // NUL-terminated
  char code[256];      // NUL-terminated
};

void ReportError(tl::HostMessage* message, tl::ResultCode code);
std::int32_t ShowErrorDialog(tl::HostMessage* message, ErrorReport* report);
std::int32_t ErrorDialogInit(tl::DialogRef dialog);
void PassToDefault(tl::ItemRef item, tl::NotifierRef notifier);

/// `text` is NUL-terminated and is converted in place.
void CodeTextToNumber(char* text, std::int32_t* value);
/// `text` is length-prefixed.
tl::ResultCode FourCharFromText(const char* text);
/// `buffer` holds 256 bytes and receives NUL-terminated decimal text.
void CodeToDecimalText(tl::ResultCode code, char* buffer);
/// `buffer` receives the four characters, length-prefixed.
void FourCharToText(tl::ResultCode code, char* buffer);

}  // namespace tidyline
