// The loader's decoding of attribute values: character and entity
// references resolved and white space normalised as XML reads an
// attribute, with the file's own bytes used wherever nothing changes.
#include <string>
#include <utility>

#include "svg/loader.h"

namespace tl::svg {

// Returns the file's own bytes unless decoding changes them or fails. Only a changed value is
// written into storage, so the returned view may point into storage and is valid only while the
// caller's storage lives. A null raw pointer gives an empty view.
std::string_view Loader::Value(const char* raw, std::string& storage) {
  if (raw == nullptr) return {};
  const std::string_view text = raw;
  if (!ChangesWhenDecoded(text)) return text;
  if (!DecodeAttribute(text, storage, &state_.entities)) return text;
  return storage;
}

std::string Loader::Decoded(const char* raw) {
  std::string storage;
  return std::string(Value(raw, storage));
}

// The local storage dies on return, so a decoded value is moved into state_.decoded_group_texts
// and the view points there. A view into the file's bytes is returned as it is, and an empty value
// keeps nothing.
std::string_view Loader::KeptText(const char* raw) {
  std::string storage;
  const std::string_view text = Value(raw, storage);
  if (text.empty()) return {};
  if (text.data() != storage.data()) return text;
  return state_.decoded_group_texts.emplace_back(std::move(storage));
}

// Only values that decoding changes are recorded, with their element index. An unchanged or
// undecodable value adds nothing, so the raw bytes stand.
void Loader::KeepDecoded(const char* raw, std::uint32_t element, ByElement<std::string>& decoded) {
  if (raw == nullptr || !ChangesWhenDecoded(raw)) return;
  std::string storage;
  if (DecodeAttribute(raw, storage, &state_.entities)) decoded.emplace_back(element, std::move(storage));
}

StyleProperties Loader::Style(const ElementAttributes& attrs, std::string& storage) {
  if (attrs.style == nullptr) return {};
  return ReadStyleAttribute(Value(attrs.style, storage));
}

std::optional<std::string> Loader::Attribute(pugi::xml_node node, std::string_view name) {
  pugi::xml_attribute a = node.attribute(std::string(name).c_str());
  if (!a) return std::nullopt;
  std::string value;
  // When decoding fails, a copy of the raw value is returned.
  if (!DecodeAttribute(a.value(), value, &state_.entities)) return std::string(a.value());
  return value;
}

}  // namespace tl::svg
