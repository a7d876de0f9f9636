// Attribute text as it stands in the file, to and from its value.
#pragma once
#include <string>
#include <string_view>

namespace tl::svg {

/// Resolves the character references and the five predefined entities of
/// raw attribute text. Returns false on any other reference (an entity that
/// only a DTD declares) or a malformed one.
bool DecodeAttribute(std::string_view raw, std::string& out);

/// Appends `value` escaped for an attribute in either kind of quotes.
void AppendEscaped(std::string& out, std::string_view value);

}  // namespace tl::svg
