// The loader's reading of namespaces: each element's attributes in one
// pass, with the namespace declarations in scope pushed as they come, and
// the look-ups by namespace that the walk makes of an element and of its
// prefixed attributes.
#include <string_view>

#include "svg/loader.h"

namespace tl::svg {
namespace {

constexpr std::string_view kSvgNamespace = "http://www.w3.org/2000/svg";

}  // namespace

void Loader::ReadAttributes(pugi::xml_node node, ElementAttributes& out) {
  out.prefixed_begin = prefixed_.size();
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
    const std::string_view name = a.name();
    if (name.starts_with("xmlns") && (name.size() == 5 || name[5] == ':'))
      namespaces_.emplace_back(name.size() == 5 ? std::string_view() : name.substr(6), Decoded(a.value()));
    if (const char* ElementAttributes::*field = FieldOf(name)) {
      if (out.*field == nullptr) out.*field = a.value();
    } else if (ReadInNamespace(name)) {
      prefixed_.push_back(a);
    }
  }
  out.prefixed_end = prefixed_.size();
}

std::string_view Loader::NamespaceOf(std::string_view prefix) const {
  for (auto it = namespaces_.rbegin(); it != namespaces_.rend(); ++it)
    if (it->first == prefix) return it->second;
  return {};
}

std::string_view Loader::UriOf(std::string_view qualified) const {
  const std::size_t colon = qualified.find(':');
  return colon == std::string_view::npos ? std::string_view() : NamespaceOf(qualified.substr(0, colon));
}

// The raw value of the element's attribute `local` in the namespace `uri`,
// one of those the walk reads in a namespace; null when it has none.
const char* Loader::AttributeIn(const ElementAttributes& attrs, std::string_view uri, std::string_view local) const {
  for (std::size_t i = attrs.prefixed_begin; i < attrs.prefixed_end; ++i) {
    const std::string_view name = prefixed_[i].name();
    if (LocalName(name) == local && name.size() > local.size() && UriOf(name) == uri) return prefixed_[i].value();
  }
  return nullptr;
}

// The raw value of the first of the element's prefixed attributes named
// `name`, as a look-up by that name finds it.
const char* Loader::FirstNamed(const ElementAttributes& attrs, std::string_view name) const {
  for (std::size_t i = attrs.prefixed_begin; i < attrs.prefixed_end; ++i)
    if (name == prefixed_[i].name()) return prefixed_[i].value();
  return nullptr;
}

// An element is SVG when its prefix is bound to the SVG namespace, or when it
// has no prefix and no default namespace is declared (hand-written files).
bool Loader::IsSvg(pugi::xml_node node) const { return IsSvgName(node.name()); }

bool Loader::IsSvgName(std::string_view name) const {
  std::size_t colon = name.find(':');
  std::string_view prefix = colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
  for (auto it = namespaces_.rbegin(); it != namespaces_.rend(); ++it) {
    if (it->first == prefix) return it->second == kSvgNamespace;
  }
  return prefix.empty();
}

}  // namespace tl::svg
