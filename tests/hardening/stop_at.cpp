// Preloaded into the `tidyline` command by the kill test: stops the whole
// process (SIGSTOP) at one chosen point of writing one chosen file, so that
// the test knows where the command is when it ends it.
//
//   TIDYLINE_STOP_FILE=NAME   the file, by its name without folder
//   TIDYLINE_STOP_AT=write    before the second write into its temporary file:
//                             part of the new file is on disk
//   TIDYLINE_STOP_AT=fsync    before its temporary file is flushed: the whole
//                             new file is written but not yet renamed
//   TIDYLINE_STOP_AT=rename   once the temporary file is renamed over it
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool StopsAt(const char* point) {
  const char* chosen = std::getenv("TIDYLINE_STOP_AT");
  return chosen != nullptr && std::strcmp(chosen, point) == 0;
}

// Whether `fd` is the temporary file the atomic writer made for the chosen
// file: ".NAME.tidyline-XXXX" beside it.
bool IsChosenTemporary(int fd) {
  const char* name = std::getenv("TIDYLINE_STOP_FILE");
  if (name == nullptr) return false;
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char path[4096];
  const ssize_t length = ::readlink(link, path, sizeof path - 1);
  if (length <= 0) return false;
  path[length] = '\0';
  char temporary[512];
  std::snprintf(temporary, sizeof temporary, "/.%s.tidyline-", name);
  return std::strstr(path, temporary) != nullptr;
}

bool IsChosenFile(const char* path) {
  const char* name = std::getenv("TIDYLINE_STOP_FILE");
  if (name == nullptr) return false;
  const char* slash = std::strrchr(path, '/');
  return std::strcmp(slash != nullptr ? slash + 1 : path, name) == 0;
}

template <typename Function>
Function Next(const char* symbol) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, symbol));
}

std::atomic<int> gTemporaryWrites{0};

}  // namespace

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
  static const auto next = Next<ssize_t (*)(int, const void*, size_t)>("write");
  if (StopsAt("write") && IsChosenTemporary(fd) && gTemporaryWrites.fetch_add(1) == 1) ::raise(SIGSTOP);
  return next(fd, bytes, count);
}

extern "C" int fsync(int fd) {
  static const auto next = Next<int (*)(int)>("fsync");
  if (StopsAt("fsync") && IsChosenTemporary(fd)) ::raise(SIGSTOP);
  return next(fd);
}

extern "C" int rename(const char* from, const char* to) {
  static const auto next = Next<int (*)(const char*, const char*)>("rename");
  const int result = next(from, to);
  if (result == 0 && StopsAt("rename") && IsChosenFile(to)) ::raise(SIGSTOP);
  return result;
}
