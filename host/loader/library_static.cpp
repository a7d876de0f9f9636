// The loader over plug-ins linked into the program (static_library.h).
#include <map>
#include <string>

#include "host/loader/library.h"
#include "host/loader/static_library.h"

namespace host {

namespace {

// One plug-in standing in for a library. The handle given out is this entry's address, and
// `opened` counts opens not yet matched by closes.
struct StaticLibrary {
  std::map<std::string, void*> exports;
  int opened = 0;
};

// Because the map is a function-local static, registrations made from other files' static
// initialisers find it already constructed.
std::map<std::filesystem::path, StaticLibrary>& Registered() {
  static std::map<std::filesystem::path, StaticLibrary> libraries;
  return libraries;
}

StaticLibrary* Find(const std::filesystem::path& path) {
  // Keys are normalised both when registering and when looking up, so "a/./b.so" and "a/b.so" find
  // the same entry.
  const auto found = Registered().find(path.lexically_normal());
  return found == Registered().end() ? nullptr : &found->second;
}

}  // namespace

bool RegisterStaticLibrary(const std::filesystem::path& path, std::map<std::string, void*> exports) {
  // Registering a path again replaces its exports and resets its open count to zero, but keeps the
  // same entry address.
  Registered()[path.lexically_normal()] = StaticLibrary{std::move(exports), 0};
  return true;
}

LibraryHandle OpenLibrary(const std::filesystem::path& path, std::string* error) {
  StaticLibrary* library = Find(path);
  if (library == nullptr) {
    if (error != nullptr) *error = "no plug-in is linked into this program at that place";
    return nullptr;
  }
  ++library->opened;
  return library;
}

void* FindSymbol(LibraryHandle handle, const char* name) {
  const auto& exports = static_cast<StaticLibrary*>(handle)->exports;
  const auto found = exports.find(name);
  return found == exports.end() ? nullptr : found->second;
}

std::string CloseLibrary(LibraryHandle handle) {
  StaticLibrary* library = static_cast<StaticLibrary*>(handle);
  // A close without a matching open is reported and leaves the count at zero rather than below it.
  if (library->opened == 0) return "the plug-in is not open";
  --library->opened;
  return {};
}

std::unique_ptr<ResourceSource> OpenResources(const std::filesystem::path& path, LibraryHandle) {
  return ResFileSource::FromFile(ResourcePathFor(path));
}

bool IsLibraryMapped(const std::filesystem::path& path) {
  const StaticLibrary* library = Find(path);
  // "Mapped" here means opened more times than closed.
  return library != nullptr && library->opened > 0;
}

}  // namespace host
