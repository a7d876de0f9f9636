#include <dlfcn.h>

#include "host/loader/library.h"

namespace host {

namespace {
std::string LastError() {
  const char* error = dlerror();
  return error != nullptr ? error : "unknown error";
}
}  // namespace

LibraryHandle OpenLibrary(const std::filesystem::path& path, std::string* error) {
  // Local symbols: two plug-ins, or the host and a plug-in, never share globals.
  LibraryHandle library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr && error != nullptr) *error = LastError();
  return library;
}

void* FindSymbol(LibraryHandle library, const char* name) { return dlsym(library, name); }

std::string CloseLibrary(LibraryHandle library) { return dlclose(library) == 0 ? std::string{} : LastError(); }

std::unique_ptr<ResourceSource> OpenResources(const std::filesystem::path& path, LibraryHandle) {
  return ResFileSource::FromFile(ResourcePathFor(path));
}

bool IsLibraryMapped(const std::filesystem::path& path) {
  LibraryHandle library = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (library == nullptr) return false;
  dlclose(library);  // NOLOAD still counted a reference
  return true;
}

}  // namespace host
