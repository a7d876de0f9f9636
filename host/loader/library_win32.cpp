#include <windows.h>

#include "host/loader/library.h"

namespace host {

namespace {
std::string LastError() {
  const DWORD code = GetLastError();
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
      reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = length > 0 ? std::string{text, length} : "error " + std::to_string(code);
  LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
    message.pop_back();
  return message;
}
}  // namespace

LibraryHandle OpenLibrary(const std::filesystem::path& path, std::string* error) {
  // Dependencies are looked for beside the library, as a host loads plug-ins.
  HMODULE library = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (library == nullptr && error != nullptr) *error = LastError();
  return library;
}

void* FindSymbol(LibraryHandle library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

std::string CloseLibrary(LibraryHandle library) {
  return FreeLibrary(static_cast<HMODULE>(library)) ? std::string{} : LastError();
}

std::unique_ptr<ResourceSource> OpenResources(const std::filesystem::path&, LibraryHandle library) {
  return std::make_unique<ModuleSource>(library);
}

bool IsLibraryMapped(const std::filesystem::path& path) { return GetModuleHandleW(path.c_str()) != nullptr; }

}  // namespace host
