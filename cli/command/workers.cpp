#include "command/workers.h"

#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <vector>

namespace tl::cli {

namespace {

// A worker's records on its pipe: 'S' index (it took item `index`), then
// 'D' index length bytes (the item's result).
struct Header {
  char kind;
  std::uint64_t index;
  std::uint64_t length;
};

bool WriteAll(int fd, const void* data, std::size_t size) {
  const char* at = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(fd, at, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    at += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

[[noreturn]] void Work(int fd, std::atomic<std::uint64_t>& next, std::size_t count,
                       const std::function<std::string(std::size_t)>& work) {
  for (;;) {
    const std::uint64_t index = next.fetch_add(1);
    if (index >= count) break;
    Header start{'S', index, 0};
    if (!WriteAll(fd, &start, sizeof start)) break;
    const std::string result = work(index);
    Header finished{'D', index, result.size()};
    if (!WriteAll(fd, &finished, sizeof finished) || !WriteAll(fd, result.data(), result.size())) break;
  }
  ::close(fd);
  std::_Exit(0);  // no destructors, no atexit: the parent owns the plug-in and the files
}

// The parent's view of one worker.
struct Worker {
  pid_t pid = -1;
  int fd = -1;
  std::string buffer;                  // bytes read and not yet parsed
  std::optional<std::uint64_t> taken;  // the item it is on
};

// Parses the whole records in the worker's buffer.
void Parse(Worker& worker, std::vector<bool>& finished,
           const std::function<void(std::size_t, std::optional<std::string>)>& done) {
  std::size_t at = 0;
  for (;;) {
    Header header;
    if (worker.buffer.size() - at < sizeof header) break;
    std::memcpy(&header, worker.buffer.data() + at, sizeof header);
    if (header.kind == 'S') {
      worker.taken = header.index;
      at += sizeof header;
      continue;
    }
    if (worker.buffer.size() - at - sizeof header < header.length) break;
    std::string result = worker.buffer.substr(at + sizeof header, header.length);
    at += sizeof header + header.length;
    worker.taken.reset();
    if (header.index < finished.size() && !finished[header.index]) {
      finished[header.index] = true;
      done(header.index, std::move(result));
    }
  }
  worker.buffer.erase(0, at);
}

using Done = std::function<void(std::size_t, std::optional<std::string>)>;

// Up to `jobs` forked workers, each with the read end of its own pipe; fewer
// when the system makes no more pipes or processes.
std::vector<Worker> StartWorkers(int jobs, std::atomic<std::uint64_t>& next, std::size_t count,
                                 const std::function<std::string(std::size_t)>& work) {
  std::vector<Worker> workers;
  for (int j = 0; j < jobs; ++j) {
    int ends[2];
    if (::pipe(ends) != 0) break;
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(ends[0]);
      for (const Worker& other : workers) ::close(other.fd);
      Work(ends[1], next, count, work);
    }
    ::close(ends[1]);
    if (pid < 0) {
      ::close(ends[0]);
      break;
    }
    workers.push_back({pid, ends[0], {}, std::nullopt});
  }
  return workers;
}

// Reads what the workers report until every one has closed its pipe; an item
// a worker took and did not finish before it went is done with nothing.
void CollectReports(std::vector<Worker>& workers, std::size_t count, std::vector<bool>& finished, const Done& done) {
  std::size_t open = workers.size();
  char chunk[65536];
  while (open > 0) {
    std::vector<pollfd> polled;
    for (const Worker& worker : workers)
      if (worker.fd >= 0) polled.push_back({worker.fd, POLLIN, 0});
    if (::poll(polled.data(), polled.size(), -1) < 0 && errno != EINTR) break;
    for (Worker& worker : workers) {
      if (worker.fd < 0) continue;
      const auto it = std::find_if(polled.begin(), polled.end(), [&](const pollfd& p) { return p.fd == worker.fd; });
      if (it == polled.end() || it->revents == 0) continue;
      const ssize_t got = ::read(worker.fd, chunk, sizeof chunk);
      if (got < 0 && errno == EINTR) continue;
      if (got > 0) {
        worker.buffer.append(chunk, static_cast<std::size_t>(got));
        Parse(worker, finished, done);
        continue;
      }
      // The worker is gone; what it was on never finished.
      ::close(worker.fd);
      worker.fd = -1;
      --open;
      if (worker.taken && *worker.taken < count && !finished[*worker.taken]) {
        finished[*worker.taken] = true;
        done(*worker.taken, std::nullopt);
      }
    }
  }
}

}  // namespace

void RunInWorkers(std::size_t count, int jobs, const std::function<std::string(std::size_t)>& work,
                  const Done& done) {
  void* shared = ::mmap(nullptr, sizeof(std::atomic<std::uint64_t>), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  std::vector<bool> finished(count, false);
  if (shared == MAP_FAILED) {
    for (std::size_t i = 0; i < count; ++i) done(i, work(i));
    return;
  }
  auto* next = new (shared) std::atomic<std::uint64_t>(0);
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);

  std::vector<Worker> workers = StartWorkers(jobs, *next, count, work);
  if (workers.empty()) {
    // No process could be made: the items are done here, one by one.
    for (std::uint64_t i = next->fetch_add(1); i < count; i = next->fetch_add(1)) {
      finished[i] = true;
      done(i, work(i));
    }
  }
  CollectReports(workers, count, finished, done);
  for (const Worker& worker : workers) {
    int status = 0;
    while (::waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  for (std::size_t i = 0; i < count; ++i)
    if (!finished[i]) done(i, std::nullopt);
  next->~atomic();
  ::munmap(shared, sizeof(std::atomic<std::uint64_t>));
}

}  // namespace tl::cli
