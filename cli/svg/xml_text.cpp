#include "svg/xml_text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "text/utf8.h"

namespace tl::svg {

bool DecodeAttribute(std::string_view raw, std::string& out) {
  auto plain = [](char c) { return c != '&' && c != '\t' && c != '\n' && c != '\r'; };
  if (std::all_of(raw.begin(), raw.end(), plain)) {
    out.assign(raw);  // the common case: nothing to resolve
    return true;
  }
  out.clear();
  out.reserve(raw.size());
  std::size_t i = 0;
  while (i < raw.size()) {
    char c = raw[i];
    if (c != '&') {
      // Literal tabs and line breaks in an attribute read as spaces.
      out += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
      ++i;
      continue;
    }
    std::size_t semi = raw.find(';', i);
    if (semi == std::string_view::npos) return false;
    std::string_view name = raw.substr(i + 1, semi - i - 1);
    if (name == "amp") out += '&';
    else if (name == "lt") out += '<';
    else if (name == "gt") out += '>';
    else if (name == "quot") out += '"';
    else if (name == "apos") out += '\'';
    else if (name.size() > 1 && name[0] == '#') {
      bool hex = name[1] == 'x';
      std::string_view digits = name.substr(hex ? 2 : 1);
      std::uint32_t code = 0;
      auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
      if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return false;
      if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
      text::AppendUtf8(out, code);
    } else {
      return false;
    }
    i = semi + 1;
  }
  return true;
}

void AppendEscaped(std::string& out, std::string_view value) {
  for (char c : value) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
}

}  // namespace tl::svg
