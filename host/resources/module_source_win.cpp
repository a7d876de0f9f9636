// The Windows side of ResourceSource: the resources of a loaded library,
// found and loaded by the system's resource loader.
#ifdef _WIN32
#include <windows.h>

#include "host/resources/resource_source.h"

namespace host {

namespace {

// A resource type or name as the loader wants it: a number in the low word of
// the pointer, or a UTF-16 string that `storage` keeps alive.
LPCWSTR LoaderName(const NameOrId& value, std::wstring& storage) {
  if (value.isId) return MAKEINTRESOURCEW(value.id);
  const std::u16string wide = Utf8ToUtf16(value.name);
  storage.assign(wide.begin(), wide.end());
  return storage.c_str();
}

}  // namespace

std::optional<Bytes> ModuleSource::Find(const NameOrId& type, const NameOrId& name, std::uint16_t language) const {
  const auto module = static_cast<HMODULE>(module_);
  std::wstring typeText, nameText;
  const LPCWSTR typeArg = LoaderName(type, typeText);
  const LPCWSTR nameArg = LoaderName(name, nameText);
  HRSRC found = FindResourceExW(module, typeArg, nameArg, language);
  if (found == nullptr) found = FindResourceW(module, nameArg, typeArg);
  if (found == nullptr) return std::nullopt;
  HGLOBAL loaded = LoadResource(module, found);
  if (loaded == nullptr) return std::nullopt;
  const void* data = LockResource(loaded);
  const DWORD size = SizeofResource(module, found);
  if (data == nullptr) return std::nullopt;
  return Bytes(static_cast<const std::uint8_t*>(data), size);
}

}  // namespace host
#endif
