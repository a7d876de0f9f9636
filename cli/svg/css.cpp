/*
 * Reads just enough CSS to find transform-related declarations in a style attribute and, from
 * stylesheets, the subject compound of each selector of a rule that names a type, sets transform,
 * or sets transform-origin or transform-box. ForEachDeclaration splits declaration blocks for both
 * ReadStyleAttribute and ReadStylesheet. Subject reduces each comma-separated selector to a
 * CompoundSelector of type, id and classes, skipping attribute selectors and pseudo-classes.
 * MayMatch later tests those subjects against an element's type, id and class list, treating an
 * empty type or id as any.
 */
#include "svg/css.h"

#include <cctype>

#include "svg/number.h"

namespace tl::svg {
namespace {

// The CSS whitespace characters; a vertical tab is not among them.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

bool IsNameChar(char c) {
  // Bytes of 0x80 and above count as name characters, so a name in UTF-8 stays whole.
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// Property names compare without regard to case.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Only ASCII letters fold, through tolower on the unsigned byte.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// Calls f(name, value) for each declaration of a declaration block, values
// trimmed and without "!important".
template <typename F>
void ForEachDeclaration(std::string_view block, F&& f) {
  std::size_t at = 0;
  while (at < block.size()) {
    // A semicolon inside parentheses or quotes does not end a declaration.
    std::size_t end = at;
    int depth = 0;
    char quote = 0;
    for (; end < block.size(); ++end) {
      const char c = block[end];
      if (quote != 0) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '(') {
        ++depth;
      } else if (c == ')') {
        // A stray ')' does not push the depth below zero, so later semicolons still end
        // declarations.
        if (depth > 0) --depth;
      } else if (c == ';' && depth == 0) {
        break;
      }
    }
    std::string_view declaration = block.substr(at, end - at);
    // Steps past the semicolon; at the block's end this passes its size and ends the loop.
    at = end + 1;
    const std::size_t colon = declaration.find(':');
    // Text without a colon, such as the empty piece between ";;", is no declaration.
    if (colon == std::string_view::npos) continue;
    std::string_view value = Trim(declaration.substr(colon + 1));
    if (std::size_t bang = value.rfind('!'); bang != std::string_view::npos) {
      // "red ! important" gives "red"; a '!' followed by anything else leaves the value whole.
      if (SameName(Trim(value.substr(bang + 1)), "important")) value = Trim(value.substr(0, bang));
    }
    f(Trim(declaration.substr(0, colon)), value);
  }
}

// The subject compound of one selector: what follows its last combinator.
CompoundSelector Subject(std::string_view selector) {
  selector = Trim(selector);
  std::size_t start = 0;
  int depth = 0;
  // Only combinators outside brackets and parentheses count: in "g > circle.big" the subject is
  // "circle.big", while "a[title='x y']" stays whole.
  for (std::size_t i = 0; i < selector.size(); ++i) {
    const char c = selector[i];
    if (c == '[' || c == '(') ++depth;
    else if ((c == ']' || c == ')') && depth > 0) --depth;
    else if (depth == 0 && (IsSpace(c) || c == '>' || c == '+' || c == '~')) start = i + 1;
  }
  std::string_view compound = selector.substr(start);
  CompoundSelector subject;
  std::size_t i = 0;
  auto name = [&] {
    const std::size_t from = i;
    while (i < compound.size() && (IsNameChar(compound[i]) || compound[i] == '\\')) ++i;
    return std::string(compound.substr(from, i - from));
  };
  while (i < compound.size()) {
    const char c = compound[i];
    if (c == '.' || c == '#') {
      ++i;
      std::string n = name();
      if (c == '.') subject.classes.push_back(std::move(n));
      else subject.id = std::move(n);
    } else if (c == '[' || c == '(') {
      // Attribute selectors and the arguments of pseudo-classes narrow the
      // match; left out, the subject reaches more.
      const char close = c == '[' ? ']' : ')';
      int nested = 0;
      for (; i < compound.size(); ++i) {
        // Counting the same opening character lets nested brackets close in pairs; the ++i below
        // steps past the closing one, or past the end when there is none.
        if (compound[i] == c) ++nested;
        else if (compound[i] == close && --nested == 0) break;
      }
      ++i;
    } else if (c == ':') {
      while (i < compound.size() && compound[i] == ':') ++i;
      name();
    } else if (c == '*') {
      ++i;
    } else if (c == '|') {
      ++i;  // a namespace prefix: the type follows
      // For "svg|rect" the type first reads "svg", is cleared here, then reads "rect".
      subject.type.clear();
    } else if (IsNameChar(c)) {
      subject.type = name();
    } else {
      // Any other character, such as an unmatched closer, is passed over one at a time.
      ++i;
    }
  }
  return subject;
}

bool HasClass(std::string_view list, std::string_view wanted) {
  // A class matches only as a whole whitespace-separated token, so "big" is not found in "bigger".
  std::size_t at = 0;
  while (at < list.size()) {
    while (at < list.size() && IsSpace(list[at])) ++at;
    std::size_t end = at;
    while (end < list.size() && !IsSpace(list[end])) ++end;
    if (list.substr(at, end - at) == wanted) return true;
    at = end;
  }
  return false;
}

// Skips a comment, string or block at `at`; returns the offset past it.
std::size_t SkipBlock(std::string_view css, std::size_t at) {
  // Called at an opening brace, so depth first becomes 1 and returns to 0 only at its matching
  // close. Unbalanced text runs to the end.
  int depth = 0;
  for (; at < css.size(); ++at) {
    if (css[at] == '{') ++depth;
    else if (css[at] == '}' && --depth == 0) return at + 1;
  }
  return at;
}

}  // namespace

StyleProperties ReadStyleAttribute(std::string_view style) {
  StyleProperties properties;
  // Without a colon there can be no declaration, so the text is not walked.
  if (style.find(':') == std::string_view::npos) return properties;
  ForEachDeclaration(style, [&](std::string_view name, std::string_view value) {
    if (SameName(name, "transform")) properties.transform = value;
    else if (SameName(name, "transform-origin")) properties.transform_origin = value;
    else if (SameName(name, "transform-box")) properties.transform_box = value;
    else if (SameName(name, "display")) properties.display = value;
  });
  return properties;
}

bool TransformOriginAtZero(std::string_view origin) {
  // "0 0", "left top" and "0px 0% 0" all give true; "50% 0", "center" and "0em" give false, as do
  // four tokens. An empty value has no tokens and gives true.
  std::size_t at = 0, tokens = 0;
  while (at < origin.size()) {
    while (at < origin.size() && IsSpace(origin[at])) ++at;
    if (at == origin.size()) break;
    std::size_t end = at;
    while (end < origin.size() && !IsSpace(origin[end])) ++end;
    const std::string_view token = origin.substr(at, end - at);
    at = end;
    ++tokens;
    if (token == "left" || token == "top") continue;
    float value = 1;
    const NumberScan scan = ScanFloat(token.data(), token.data() + token.size(), value);
    // What follows the number in the token, which must be empty, px or %.
    const std::string_view unit(scan.end, static_cast<std::size_t>(token.data() + token.size() - scan.end));
    if (scan.status != NumberStatus::kOk || value != 0 || !(unit.empty() || unit == "px" || unit == "%")) return false;
  }
  return tokens <= 3;
}

void ReadStylesheet(std::string_view text, Stylesheet& into) {
  // Comments out first: they may hold braces.
  std::string css;
  css.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An unclosed comment drops the rest of the text. A closed one becomes a space so the tokens
    // around it do not join.
    if (text.compare(i, 2, "/*") == 0) {
      const std::size_t end = text.find("*/", i + 2);
      if (end == std::string_view::npos) break;
      i = end + 1;
      css += ' ';
      continue;
    }
    css += text[i];
  }
  std::string_view all(css);
  std::size_t at = 0;
  while (at < all.size()) {
    // A prelude runs up to the first brace or semicolon after the last rule.
    const std::size_t open = all.find_first_of("{;", at);
    if (open == std::string_view::npos) break;
    std::string_view prelude = Trim(all.substr(at, open - at));
    if (all[open] == ';') {  // a statement at-rule such as @import
      at = open + 1;
      continue;
    }
    if (!prelude.empty() && prelude[0] == '@') {
      // @media and @supports hold rules; other at-rules are skipped whole.
      if (prelude.starts_with("@media") || prelude.starts_with("@supports")) {
        at = open + 1;
      } else {
        // Other at-rules, such as @font-face, are skipped with every brace nested in them.
        at = SkipBlock(all, open);
      }
      continue;
    }
    // The block ends at the first closing brace after it opens; an unclosed block runs to the
    // text's end.
    const std::size_t close = all.find('}', open);
    std::string_view block = all.substr(open + 1, (close == std::string_view::npos ? all.size() : close) - open - 1);
    at = close == std::string_view::npos ? all.size() : close + 1;
    while (at < all.size() && (IsSpace(all[at]) || all[at] == '}')) ++at;  // ends of @media blocks

    bool transforms = false, centres = false;
    ForEachDeclaration(block, [&](std::string_view name, std::string_view) {
      if (SameName(name, "transform")) transforms = true;
      if (SameName(name, "transform-origin") || SameName(name, "transform-box")) centres = true;
    });
    std::size_t from = 0;
    // Splits at every comma; "<=" lets the last piece, ending at the prelude's size, be read too.
    while (from <= prelude.size()) {
      std::size_t comma = prelude.find(',', from);
      if (comma == std::string_view::npos) comma = prelude.size();
      CompoundSelector subject = Subject(prelude.substr(from, comma - from));
      // Kept whatever the rule sets, since a rule naming a type may reach an element for any
      // property.
      if (!subject.type.empty()) into.typed.push_back(subject);
      if (transforms) into.transforming.push_back(subject);
      if (centres) into.centring.push_back(std::move(subject));
      from = comma + 1;
    }
  }
}

bool MayMatch(const CompoundSelector& subject, std::string_view type, std::string_view id,
              std::string_view class_list) {
  // An empty type or id matches any, and every class of the subject must be in the list.
  if (!subject.type.empty() && subject.type != type) return false;
  if (!subject.id.empty() && subject.id != id) return false;
  for (const std::string& c : subject.classes) {
    if (!HasClass(class_list, c)) return false;
  }
  return true;
}

}  // namespace tl::svg
