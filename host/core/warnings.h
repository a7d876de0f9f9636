// Warnings for the host's user: something was wrong but the host carried on
// (a damaged line in the preference file, a file that could not be written).
#pragma once
#include <string>
#include <vector>

namespace host {

/// Records `text` and writes it to standard error.
void Warn(std::string text);

/// Every warning since the host was last reset, oldest first.
const std::vector<std::string>& Warnings();

void ClearWarnings();

}  // namespace host
