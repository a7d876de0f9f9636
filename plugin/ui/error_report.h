// Showing a failure to the user: its sentence and its code, in the error dialog.
#pragma once
#include <cstdint>

#include "tidyline/handles.h"
#include "tidyline/message.h"
#include "tidyline/suites/user.h"

namespace tidyline {

struct ErrorReport {
  char sentence[256];            // NUL-terminated
  char code[tl::kUserTextSize];  // NUL-terminated; the host formats a number's text into it
};

void ReportError(tl::HostMessage* message, tl::ResultCode code);
std::int32_t ShowErrorDialog(tl::HostMessage* message, ErrorReport* report);
std::int32_t ErrorDialogInit(tl::DialogRef dialog);
void PassToDefault(tl::ItemRef item, tl::NotifierRef notifier);

/// `text` is NUL-terminated and is converted in place.
void CodeTextToNumber(char* text, std::int32_t* value);
/// `text` is length-prefixed.
tl::ResultCode FourCharFromText(const char* text);
/// `buffer` holds tl::kUserTextSize bytes and receives NUL-terminated decimal text.
void CodeToDecimalText(tl::ResultCode code, char* buffer);
/// `buffer` receives the four characters, length-prefixed.
void FourCharToText(tl::ResultCode code, char* buffer);

}  // namespace tidyline
