#include <windows.h>

#include "host/loader/library.h"

namespace host {

namespace {

// The system's sentence for `code`, with the code.
std::string SystemMessage(DWORD code) {
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
      reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = length > 0 && text != nullptr ? std::string(text, length) : std::string{};
  if (text != nullptr) LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
    message.pop_back();
  if (message.empty()) message = "system error";
  return message + " (error " + std::to_string(code) + ")";
}

}  // namespace

LibraryHandle OpenLibrary(const std::filesystem::path& path, std::string* error) {
  // No "cannot find the DLL" box from the system: the caller reports it.
  const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  // Dependencies are looked for beside the library, as a host loads plug-ins.
  HMODULE library = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  const DWORD code = GetLastError();
  SetErrorMode(previousMode);
  if (library == nullptr && error != nullptr) *error = SystemMessage(code);
  return library;
}

void* FindSymbol(LibraryHandle library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

std::string CloseLibrary(LibraryHandle library) {
  return FreeLibrary(static_cast<HMODULE>(library)) ? std::string{} : SystemMessage(GetLastError());
}

std::unique_ptr<ResourceSource> OpenResources(const std::filesystem::path&, LibraryHandle library) {
  // The resources are compiled into the library itself.
  return std::make_unique<ModuleSource>(library);
}

// Finds a module already in this process by its full path; adds no reference.
bool IsLibraryMapped(const std::filesystem::path& path) { return GetModuleHandleW(path.c_str()) != nullptr; }

}  // namespace host
