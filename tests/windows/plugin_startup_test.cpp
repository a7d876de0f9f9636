// Loads Tidyline.aip and sends "SP Interface" / "Startup" through a host
// that has no suite to give: every acquisition is refused with "S!Fd". The
// library must hand that code back, stop asking at the first refusal, and
// give back no suite it never obtained. A second start-up must ask again,
// which shows that the refused message left no suite nesting behind.
//   plugin_startup_test.exe PATH\Tidyline.aip
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "tidyline/message.h"

namespace {

int gFailures = 0;
int gAcquisitions = 0;
int gReleases = 0;

void Expect(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "FAILED: %s\n", what);
    ++gFailures;
  }
}

tl::ResultCode Acquire(const char*, std::int32_t, const void**) {
  ++gAcquisitions;
  return tl::kSuiteNotFound;
}
tl::ResultCode Release(const char* name, std::int32_t version) {
  std::fprintf(stderr, "release asked for \"%s\" version %ld, never obtained\n", name, static_cast<long>(version));
  ++gReleases;
  return tl::kNoError;
}
std::int32_t IsEqual(const char* a, const char* b) { return std::strcmp(a, b) == 0 ? 1 : 0; }

const tl::BasicSuite kBasic{Acquire, Release, IsEqual};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s PATH\\Tidyline.aip\n", argv[0]);
    return 2;
  }
  HMODULE module = LoadLibraryA(argv[1]);
  if (module == nullptr) {
    std::fprintf(stderr, "LoadLibrary(%s) failed with error %lu\n", argv[1], GetLastError());
    return 1;
  }
  auto entry = reinterpret_cast<tl::PluginMainProc>(reinterpret_cast<void*>(GetProcAddress(module, "PluginMain")));
  if (entry == nullptr) {
    std::fprintf(stderr, "GetProcAddress(PluginMain) failed\n");
    return 1;
  }

  for (int attempt = 1; attempt <= 2; ++attempt) {
    gAcquisitions = 0;
    gReleases = 0;
    tl::HostMessage message{};
    message.basic = &kBasic;
    tl::ResultCode result = entry(tl::kCallerInterface, tl::kSelectorStartup, &message);
    if (result != tl::kSuiteNotFound)
      std::fprintf(stderr, "start-up %d answered 0x%08lx\n", attempt, static_cast<unsigned long>(result));
    Expect(result == tl::kSuiteNotFound, "\"Startup\" answers \"S!Fd\" when the host has no suites");
    if (gAcquisitions != 1) std::fprintf(stderr, "start-up %d asked for %d suites\n", attempt, gAcquisitions);
    Expect(gAcquisitions == 1, "\"Startup\" asks for suites once and stops at the first refusal");
    Expect(gReleases == 0, "\"Startup\" releases no suite it never obtained");
  }

  Expect(FreeLibrary(module) != 0, "FreeLibrary succeeds");
  if (gFailures == 0) std::printf("\"Startup\" without suites answered \"S!Fd\" as expected\n");
  return gFailures == 0 ? 0 : 1;
}
