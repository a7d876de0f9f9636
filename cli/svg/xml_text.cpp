/*
 * Turns raw attribute text into its value and back. Decode copies literal characters, reading tabs
 * and line breaks as spaces, and resolves each &name; reference: one of the five predefined names,
 * a decimal or hex character reference written out as UTF-8, or a declared entity whose
 * replacement text is decoded again one level deeper. Entities::Declare must fill the table from
 * the DTD before DecodeAttribute is given it. The Spend budget is kept across every call on one
 * Entities, so it bounds the whole document. AppendEscaped goes the other way, for output.
 */
#include "svg/xml_text.h"

#include <charconv>
#include <cstdint>

#include "text/utf8.h"

namespace tl::svg {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Appends to out rather than assigning it, so after a false return out holds a partial value.
bool Decode(std::string_view raw, std::string& out, Entities* entities, int depth) {
  std::size_t i = 0;
  while (i < raw.size()) {
    char c = raw[i];
    if (c != '&') {
      // Literal tabs and line breaks in an attribute read as spaces.
      out += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
      ++i;
      continue;
    }
    // A reference runs to the next ';'; for "a&amp;b" semi is 5 and name is "amp". With no ';' at
    // all the text is malformed.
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
      // Refuses "&#;" and "&#x;" (no digits), trailing non-digits such as "&#12z;", and values too
      // large for uint32.
      if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return false;
      // Zero, values past the Unicode range and surrogate halves have no UTF-8 form.
      if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
      text::AppendUtf8(out, code);
    } else {
      const std::string* text = entities != nullptr ? entities->Find(name) : nullptr;
      if (text == nullptr) return false;
      // Each use of an entity is charged its full replacement length, so ten uses of a 100-byte
      // entity spend 1000 bytes. MarkExceeded lets the caller tell a spent budget from malformed
      // text.
      if (depth >= Entities::kMaxDepth || !entities->Spend(text->size())) {
        entities->MarkExceeded();
        return false;
      }
      // Nested references expand by the same rules; an entity that refers to itself fails once
      // depth reaches kMaxDepth.
      if (!Decode(*text, out, entities, depth + 1)) return false;
    }
    i = semi + 1;
  }
  return true;
}

}  // namespace

// Comments and quoted literals are skipped whole, so "<!ENTITY" inside them is never read as a
// declaration.
void Entities::Declare(std::string_view dtd) {
  std::size_t i = 0;
  while (i < dtd.size()) {
    if (dtd.compare(i, 4, "<!--") == 0) {
      const std::size_t end = dtd.find("-->", i + 4);
      i = end == std::string_view::npos ? dtd.size() : end + 3;
    } else if (dtd[i] == '"' || dtd[i] == '\'') {
      const std::size_t end = dtd.find(dtd[i], i + 1);
      i = end == std::string_view::npos ? dtd.size() : end + 1;
    } else if (dtd.compare(i, 8, "<!ENTITY") == 0) {
      i += 8;
      while (i < dtd.size() && IsSpace(dtd[i])) ++i;
      // Leaves i on '%', which the final branch steps past on the next pass.
      if (i < dtd.size() && dtd[i] == '%') continue;  // a parameter entity
      const std::size_t name_begin = i;
      while (i < dtd.size() && !IsSpace(dtd[i]) && dtd[i] != '"' && dtd[i] != '\'' && dtd[i] != '>') ++i;
      const std::string_view name = dtd.substr(name_begin, i - name_begin);
      while (i < dtd.size() && IsSpace(dtd[i])) ++i;
      if (i >= dtd.size() || (dtd[i] != '"' && dtd[i] != '\'')) continue;  // external: SYSTEM or PUBLIC
      const std::size_t end = dtd.find(dtd[i], i + 1);
      // An unterminated literal ends the scan.
      if (end == std::string_view::npos) return;
      // Keeps the first declaration of a name; an empty name is dropped.
      if (!name.empty() && Find(name) == nullptr)
        entities_.emplace_back(std::string(name), std::string(dtd.substr(i + 1, end - i - 1)));
      i = end + 1;
    } else {
      ++i;
    }
  }
}

const std::string* Entities::Find(std::string_view name) const {
  for (const auto& [n, text] : entities_) {
    if (n == name) return &text;
  }
  return nullptr;
}

bool Entities::Spend(std::size_t bytes) {
  // Compared as bytes > kMaxExpansion - spent_ so the sum cannot overflow; spent_ never passes
  // kMaxExpansion, so the subtraction cannot wrap.
  if (bytes > kMaxExpansion - spent_) return false;
  spent_ += bytes;
  return true;
}

bool DecodeAttribute(std::string_view raw, std::string& out, Entities* entities) {
  if (!ChangesWhenDecoded(raw)) {
    out.assign(raw);  // the common case: nothing to resolve
    return true;
  }
  // Cleared because Decode only appends.
  out.clear();
  out.reserve(raw.size());
  return Decode(raw, out, entities, 0);
}

// Both quote kinds are escaped so the result fits in either.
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
