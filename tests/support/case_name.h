// Names of parameterised test cases, made from what a case is, so that a
// failing case says which one it is: "RememberedMode/ARunInMode4ChosenByAKey".
#pragma once
#include <cctype>
#include <string>
#include <string_view>

namespace tidyline_test {

/// A case's description as a test name: its words, each begun with a capital,
/// with everything but letters and digits left out ("a run in mode 4" gives
/// "ARunInMode4").
inline std::string CaseName(std::string_view words) {
  std::string name;
  bool start = true;
  for (const char c : words) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u)) {
      name += start ? static_cast<char>(std::toupper(u)) : c;
      start = false;
    } else {
      start = true;
    }
  }
  return name;
}

}  // namespace tidyline_test
