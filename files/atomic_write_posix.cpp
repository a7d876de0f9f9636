#include "files/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <optional>
#include <random>
#include <system_error>
#include <thread>

namespace tl::files {
namespace {

std::string Describe(const std::filesystem::path& path, const char* what, int err) {
  return "cannot " + std::string(what) + " " + path.string() + ": " + std::strerror(err);
}

// Ctrl-C, a terminal hang-up or a polite kill while a file is being written
// must not leave the half-written temporary file behind: the handler removes
// it and lets the signal end the process as it would have. Signals that were
// ignored, or that the program handles itself, are left alone.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
char gTemporary[4096];
volatile std::sig_atomic_t gTemporaryExists = 0;

void RemoveTemporaryAndEnd(int signal) {
  if (gTemporaryExists) ::unlink(gTemporary);
  // The handler was reset to the default on entry, so this ends the process.
  ::raise(signal);
}

class TemporaryFileGuard {
 public:
  explicit TemporaryFileGuard(const std::filesystem::path& temporary) {
    const std::string& name = temporary.native();
    if (name.size() >= sizeof gTemporary) return;  // cannot be named from the handler
    std::memcpy(gTemporary, name.c_str(), name.size() + 1);
    gTemporaryExists = 1;
    struct sigaction action {};
    action.sa_handler = RemoveTemporaryAndEnd;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
      struct sigaction previous {};
      if (::sigaction(kEndingSignals[i], nullptr, &previous) != 0 || previous.sa_handler != SIG_DFL) continue;
      if (::sigaction(kEndingSignals[i], &action, nullptr) == 0) installed_[i] = true;
    }
  }
  ~TemporaryFileGuard() { Release(); }
  TemporaryFileGuard(const TemporaryFileGuard&) = delete;
  TemporaryFileGuard& operator=(const TemporaryFileGuard&) = delete;

  /// The temporary file is gone (renamed or removed): nothing to clean up.
  void Release() {
    gTemporaryExists = 0;
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
      if (installed_[i]) ::signal(kEndingSignals[i], SIG_DFL);
      installed_[i] = false;
    }
  }

 private:
  bool installed_[std::size(kEndingSignals)] = {};
};

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The file a write replaces: the one a symbolic link names, so that the
// link stays a link.
std::filesystem::path ThroughLink(const std::filesystem::path& target) {
  std::error_code ec;
  if (!std::filesystem::is_symlink(target, ec)) return target;
  std::filesystem::path resolved = std::filesystem::weakly_canonical(target, ec);
  return ec ? target : resolved;
}

// A new file beside the target, open for writing: `fd` -1 and `error` the
// reason when none could be made.
struct Temporary {
  int fd = -1;
  std::filesystem::path path;
  int error = 0;
};

// ".NAME.tidyline-" and 16 random hex digits; O_EXCL makes sure it is ours,
// and a name that is taken is drawn again.
Temporary CreateTemporary(const std::filesystem::path& folder, const std::filesystem::path& target) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  Temporary temporary;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[17];
    std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
    std::string name = ".";
    name += target.filename().string();
    name += ".tidyline-";
    name += suffix;
    temporary.path = folder / name;
    temporary.fd = ::open(temporary.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (temporary.fd >= 0) return temporary;
    temporary.error = errno;
    if (temporary.error != EEXIST) break;
  }
  return temporary;
}

// Starts the disk writing a file's bytes in steps of a MiB as they are
// written, and goes on without waiting for it (Linux only; elsewhere the
// flush at the end does it all).
#if defined(__linux__) && defined(SYNC_FILE_RANGE_WRITE)
class StartedWriteback {
 public:
  void Written(int fd, std::size_t bytes) {
    constexpr std::size_t kStep = 1 << 20;
    written_ += bytes;
    if (written_ - started_ < kStep) return;
    // Only a hint: a failure here is the final flush's to report.
    ::sync_file_range(fd, static_cast<off_t>(started_), static_cast<off_t>(written_ - started_),
                      SYNC_FILE_RANGE_WRITE);
    started_ = written_;
  }

 private:
  std::size_t written_ = 0;
  std::size_t started_ = 0;
};
#else
class StartedWriteback {
 public:
  void Written(int, std::size_t) {}
};
#endif

// Hands what `produce` makes to `fd`, small pieces gathered into whole
// blocks before they are written: 0, or the errno of the failure
// (ECANCELED when the producer gave up on its own). A block of 64 KiB
// makes few calls, and on a small drawing it is a small part of the
// process's memory, which one of 256 KiB was not.
//
// The disk is told to start writing each MiB as it is written, without
// waiting for it: the flush once the file is whole then waits for little
// more than the last MiB, where it waited for the whole file (here 0.85 ms
// for a drawing of 26.6 MB, where it took 12.6 ms).
int WriteProduced(int fd, const std::function<bool(const ByteSink&)>& produce) {
  constexpr std::size_t kBlock = 1 << 16;
  std::string pending;
  pending.reserve(kBlock);
  int write_error = 0;
  StartedWriteback writeback;
  const ByteSink sink = [&](std::string_view piece) {
    // A piece of half a block or more is written as it is, after what is
    // pending: a producer that gathers its own blocks (the drawing's
    // writer) has them written without a second copy.
    if (piece.size() < kBlock / 2 && pending.size() + piece.size() < kBlock) {
      pending += piece;
      return true;
    }
    if (!WriteAll(fd, pending) || !WriteAll(fd, piece)) {
      write_error = errno;
      return false;
    }
    writeback.Written(fd, pending.size() + piece.size());
    pending.clear();
    return true;
  };
  if (!produce(sink)) return write_error != 0 ? write_error : ECANCELED;
  if (!WriteAll(fd, pending)) return errno;
  return 0;
}

// Gives the temporary file `fd` the permission bits of the file it replaces
// (when there is one) and what `produce` makes, flushes it to disk and
// closes it, whatever happens: 0, or the errno of what failed.
int FillTemporary(int fd, const struct stat* replaced, const std::function<bool(const ByteSink&)>& produce) {
  int err = 0;
  if (replaced != nullptr && ::fchmod(fd, replaced->st_mode & 07777) != 0) err = errno;
  if (err == 0) err = WriteProduced(fd, produce);
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (err != 0) {
    ::close(fd);
    return err;
  }
  return ::close(fd) == 0 ? 0 : errno;
}

// Makes the rename itself durable; a failure here loses nothing already
// written.
void SyncFolder(const std::filesystem::path& folder) {
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

// Files from this size up have their twin copied on a second thread; below
// it, starting one costs more than the copy.
constexpr std::size_t kTwinApartFrom = 1 << 20;

// Copies the bytes a reader lands in its room into a second string, on a
// thread of its own, as they land: the twin's first touch of fresh memory,
// most of what a copy costs, is then made beside the reading.
class TwinCopier {
 public:
  // `room` is where the reader lands the file's bytes, which stay there
  // until Finish; `size`, how many it expects.
  TwinCopier(const char* room, std::size_t size, std::string& twin)
      : thread_([this, room, size, &twin] { Copy(room, size, twin); }) {}
  ~TwinCopier() { Finish(); }
  TwinCopier(const TwinCopier&) = delete;
  TwinCopier& operator=(const TwinCopier&) = delete;

  // The first `total` bytes of the room are there to be copied.
  void Landed(std::size_t total) {
    landed_.store(total, std::memory_order_release);
    landed_.notify_one();
  }
  // Waits until every byte that landed is copied; the room may move after.
  void Finish() {
    if (!thread_.joinable()) return;
    landed_.fetch_or(kDone, std::memory_order_release);
    landed_.notify_one();
    thread_.join();
  }
  // After Finish: throws what stopped the copy (no memory for the twin).
  void Check() const {
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  static constexpr std::uint64_t kDone = std::uint64_t{1} << 63;

  void Copy(const char* room, std::size_t size, std::string& twin) {
    try {
      twin.reserve(size);
      for (;;) {
        const std::uint64_t landed = landed_.load(std::memory_order_acquire);
        const auto total = static_cast<std::size_t>(landed & ~kDone);
        if (total > twin.size()) {
          twin.append(room + twin.size(), total - twin.size());
        } else if ((landed & kDone) != 0) {
          return;
        } else {
          landed_.wait(landed, std::memory_order_acquire);
        }
      }
    } catch (...) {
      failure_ = std::current_exception();  // read after the join
    }
  }

  std::atomic<std::uint64_t> landed_{0};
  std::exception_ptr failure_;
  std::thread thread_;  // last: it starts once the rest is made
};

// ReadWholeFile, with a twin when `twin` is not null.
bool ReadInto(const std::filesystem::path& path, std::string& bytes, std::string* twin, std::string& error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = Describe(path, "read", errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    error = Describe(path, "read", EISDIR);
    return false;
  }
  bytes.clear();
  if (twin != nullptr) twin->clear();
  // Room for the whole file at once: growing by doubling would hold up to
  // three times its size for a moment.
  const std::size_t expected = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
  bytes.reserve(expected);
  std::optional<TwinCopier> copier;
  if (twin != nullptr && expected >= kTwinApartFrom) {
    try {
      copier.emplace(bytes.data(), expected, *twin);
    } catch (const std::system_error&) {
      // No thread to be had: the twin is copied whole below.
    }
  }
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      error = Describe(path, "read", err);
      return false;
    }
    if (n == 0) break;
    // A file that grew since it was opened outgrows the room: the copier
    // stops before the room moves, and the rest is copied below.
    if (copier && bytes.size() + static_cast<std::size_t>(n) > bytes.capacity()) copier->Finish();
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (copier) copier->Landed(bytes.size());
  }
  ::close(fd);
  if (twin != nullptr) {
    if (copier) {
      copier->Finish();
      copier->Check();
    }
    twin->append(bytes, twin->size());
  }
  return true;
}

}  // namespace

bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes, std::string& error) {
  return ReadInto(path, bytes, nullptr, error);
}

bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes, std::string& twin, std::string& error) {
  return ReadInto(path, bytes, &twin, error);
}

bool WriteFileAtomically(const std::filesystem::path& target_in, const std::function<bool(const ByteSink&)>& produce,
                         std::string& error) {
  const std::filesystem::path target = ThroughLink(target_in);
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  struct stat existing {};
  const bool has_existing = ::stat(target.c_str(), &existing) == 0;
  if (has_existing && S_ISDIR(existing.st_mode)) {
    error = Describe(target_in, "write", EISDIR);
    return false;
  }
  const Temporary temporary = CreateTemporary(folder, target);
  if (temporary.fd < 0) {
    error = Describe(target_in, "write", temporary.error);
    return false;
  }
  TemporaryFileGuard guard(temporary.path);
  int err = FillTemporary(temporary.fd, has_existing ? &existing : nullptr, produce);
  if (err == 0 && ::rename(temporary.path.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0) ::unlink(temporary.path.c_str());
  guard.Release();
  if (err != 0) {
    error = Describe(target_in, "write", err);
    return false;
  }
  SyncFolder(folder);
  return true;
}

}  // namespace tl::files
