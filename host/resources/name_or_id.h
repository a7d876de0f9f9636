// A resource type, a resource name, a dialog's menu or class, or an item's
// class or text: each is stored either as a 16-bit number (an "ordinal") or as
// a UTF-16 string, which the reader hands out as UTF-8.
#pragma once
#include <cstdint>
#include <string>

namespace host {

struct NameOrId {
  bool isId = false;
  std::uint16_t id = 0;  // meaningful when isId
  std::string name;      // UTF-8, meaningful when !isId; "" is "none" or an empty text

  static NameOrId Id(std::uint16_t value) { return NameOrId{true, value, {}}; }
  static NameOrId Name(std::string text) { return NameOrId{false, 0, std::move(text)}; }

  /// No menu, no class, or an empty text.
  bool IsEmpty() const { return !isId && name.empty(); }
  friend bool operator==(const NameOrId&, const NameOrId&) = default;
};

/// Resource types and names match as the Windows resource loader matches
/// them: numbers exactly, names without regard to ASCII letter case.
bool SameResourceName(const NameOrId& a, const NameOrId& b);

/// "#16000" for a number, the name itself otherwise; for messages.
std::string Describe(const NameOrId& value);

}  // namespace host
