/*
 * Compares resource types and names as SameResourceName promises and formats them for messages as
 * "#id" or a quoted name.
 */
#include "host/resources/name_or_id.h"

namespace host {

namespace {
// Only ASCII a to z are folded; every other byte of a UTF-8 name must match exactly.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

bool SameResourceName(const NameOrId& a, const NameOrId& b) {
  if (a.isId != b.isId) return false;
  if (a.isId) return a.id == b.id;
  if (a.name.size() != b.name.size()) return false;
  for (std::size_t i = 0; i < a.name.size(); ++i)
    if (Upper(a.name[i]) != Upper(b.name[i])) return false;
  return true;
}

std::string Describe(const NameOrId& value) {
  if (value.isId) return "#" + std::to_string(value.id);
  return "\"" + value.name + "\"";
}

}  // namespace host
