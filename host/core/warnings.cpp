/*
 * Warnings live in one function-local static list for the whole program; Warn echoes each to
 * standard error before appending it, and ClearWarnings empties it.
 */
#include "host/core/warnings.h"

#include <iostream>
#include <utility>

namespace host {

namespace {
std::vector<std::string>& WarningList() {
  static std::vector<std::string> warnings;
  return warnings;
}
}  // namespace

void Warn(std::string text) {
  std::cerr << "tidyline host: warning: " << text << '\n';
  WarningList().push_back(std::move(text));
}

const std::vector<std::string>& Warnings() { return WarningList(); }

void ClearWarnings() { WarningList().clear(); }

}  // namespace host
