// Loads Tidyline.aip as a host does and sends it the library notices, which
// need no suites: "Unload" hands the globals address to the host, "Reload"
// takes it back, and the address lives in the loaded library only.
//   plugin_access_test.exe PATH\Tidyline.aip
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "tidyline/message.h"

namespace {

int gFailures = 0;
int gSuiteCalls = 0;

void Expect(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "FAILED: %s\n", what);
    ++gFailures;
  }
}

// "SP Access" messages must not touch the suites; any call is counted.
tl::ResultCode Acquire(const char*, std::int32_t, const void**) {
  ++gSuiteCalls;
  return tl::kSuiteNotFound;
}
tl::ResultCode Release(const char*, std::int32_t) {
  ++gSuiteCalls;
  return tl::kNoError;
}
std::int32_t IsEqual(const char* a, const char* b) { return std::strcmp(a, b) == 0 ? 1 : 0; }

const tl::BasicSuite kBasic{Acquire, Release, IsEqual};

struct Library {
  HMODULE module = nullptr;
  tl::PluginMainProc entry = nullptr;
};

Library Load(const char* path) {
  Library library;
  library.module = LoadLibraryA(path);
  if (library.module == nullptr) {
    std::fprintf(stderr, "LoadLibrary(%s) failed with error %lu\n", path, GetLastError());
    return library;
  }
  library.entry = reinterpret_cast<tl::PluginMainProc>(
      reinterpret_cast<void*>(GetProcAddress(library.module, "PluginMain")));
  if (library.entry == nullptr) std::fprintf(stderr, "GetProcAddress(PluginMain) failed\n");
  return library;
}

// Sends one "SP Access" notice with the globals slot preset to `globals`;
// returns what the slot holds afterwards.
void* Notice(const Library& library, const char* selector, void* globals) {
  tl::HostMessage message{};
  message.basic = &kBasic;
  message.globals = globals;
  const int callsBefore = gSuiteCalls;
  tl::ResultCode result = library.entry(tl::kCallerAccess, selector, &message);
  if (result != tl::kNoError) std::fprintf(stderr, "\"%s\" answered %ld\n", selector, static_cast<long>(result));
  Expect(result == tl::kNoError, "an \"SP Access\" notice answers 0");
  Expect(gSuiteCalls == callsBefore, "an \"SP Access\" notice acquires and releases no suite");
  return message.globals;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s PATH\\Tidyline.aip\n", argv[0]);
    return 2;
  }
  Library library = Load(argv[1]);
  if (library.entry == nullptr) return 1;

  // A freshly loaded library holds no globals: "Unload" clears the slot.
  int sentinel = 0;
  Expect(Notice(library, tl::kSelectorUnload, &sentinel) == nullptr, "\"Unload\" after loading gives back null");

  // "Reload" adopts the address the host kept; the next "Unload" returns it.
  int block = 0;
  Notice(library, tl::kSelectorReload, &block);
  Expect(Notice(library, tl::kSelectorUnload, nullptr) == &block, "\"Unload\" gives back the address of \"Reload\"");

  // A notice the library does not know is answered 0 and changes nothing.
  Expect(Notice(library, "Flush", &sentinel) == &sentinel, "an unknown \"SP Access\" notice leaves the slot");

  // Freeing the library ends its state; loaded again, it holds nothing.
  Expect(FreeLibrary(library.module) != 0, "FreeLibrary succeeds");
  library = Load(argv[1]);
  if (library.entry == nullptr) return 1;
  Expect(Notice(library, tl::kSelectorUnload, &sentinel) == nullptr, "\"Unload\" after loading again gives back null");
  Expect(FreeLibrary(library.module) != 0, "FreeLibrary succeeds");

  if (gFailures == 0) std::printf("all \"SP Access\" checks passed\n");
  return gFailures == 0 ? 0 : 1;
}
