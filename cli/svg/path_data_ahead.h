// Path data parsed ahead of the reader, on a second thread: the reader walks
// the document and builds its records while the numbers of the paths it is
// coming to are read. Each path's data is parsed on its own, so the work
// splits; what the reader gets is the same as parsing it where it stands.
// Data holding a reference is left to the reader, which knows the
// document's entities. The parses change hands in chunks of many paths, so
// that a drawing of many small paths does not wake a thread for each, and
// in the compact form the drawing keeps: memory is freed by the thread that
// took it, so the two threads never wait on each other's heap.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "svg/compact_subpaths.h"
#include "svg/path_data.h"

namespace tl::svg {

class PathDataAhead {
 public:
  /// One path element's data, as it stands in the file, and the element.
  struct Text {
    const void* element;
    std::string_view raw;
  };
  struct Parsed {
    const void* element = nullptr;
    bool attempted = false;  // false: the data holds a reference
    bool ok = false;
    ParseError error;
    CompactSubpaths subpaths;  // kept as the drawing keeps them
  };

  /// Starts parsing `texts` (in the order the reader will ask for them) on
  /// a second thread. With no thread to be had, Take answers false and the
  /// reader parses for itself.
  explicit PathDataAhead(std::vector<Text> texts);
  /// Stops the thread, whatever it was doing.
  ~PathDataAhead();
  PathDataAhead(const PathDataAhead&) = delete;
  PathDataAhead& operator=(const PathDataAhead&) = delete;

  /// The parse of `element`'s data. The texts before it that the reader
  /// passed by are dropped. False when it is not among the texts.
  bool Take(const void* element, Parsed& out);

 private:
  void Run();

  using Chunk = std::vector<Parsed>;

  std::vector<Text> texts_;
  // The reader's side: the chunk it is taking from, and its next parse.
  Chunk taking_;
  std::size_t next_ = 0;
  // Between the threads.
  std::mutex mutex_;
  std::condition_variable ready_;
  std::condition_variable room_;
  std::deque<Chunk> queue_;
  bool stop_ = false;
  bool done_ = false;
  std::exception_ptr failure_;
  std::thread thread_;
};

}  // namespace tl::svg
