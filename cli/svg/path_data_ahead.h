// Path data parsed ahead of the reader, on a second thread: the reader walks
// the document and builds its records while the numbers of the paths it is
// coming to are read. Each path's data is parsed on its own, so the work
// splits; what the reader gets is the same as parsing it where it stands.
// Data holding a reference is left to the reader, which knows the
// document's entities.
//
// The texts are cut into chunks of some kilobytes, and either thread parses
// a chunk, whichever comes to it first (threads/jobs_in_order.h): the second
// thread runs ahead a few chunks at most; where it has fallen behind, the
// reader parses the chunk it needs itself, and while it waits for one the
// second thread is parsing, it parses one further on. A parse is handed over
// in the compact form the drawing keeps, written into one block of bytes per
// chunk, which the drawing's store takes over once the reader has taken a
// parse from it (a chunk of paths no one took, in <defs> say, is let go
// whole). Each thread parses in scratch room of its own.
#pragma once
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "svg/compact_subpaths.h"
#include "threads/jobs_in_order.h"
#include "svg/path_data.h"

namespace tl::svg {

class PathDataAhead {
 public:
  /// One path element's data, as it stands in the parsed file: where it
  /// starts names it (each element's is its own). The data ends in a NUL,
  /// as a parser working in place leaves it; its length is found by the
  /// thread that parses it.
  struct Text {
    const char* raw;
  };
  struct Parsed {
    const char* raw = nullptr;
    bool attempted = false;  // false: the data holds a reference
    bool ok = false;
    ParseError error;
    CompactSubpaths subpaths;  // kept as the drawing keeps them, in `keep`'s bytes
  };

  /// About how many bytes of data `texts` hold, found without reading them:
  /// texts of one file lie in it in order, so each spans at most up to the
  /// next one. Tells whether a second thread pays.
  static std::size_t SpanOf(const std::vector<Text>& texts);

  /// Starts parsing `texts` (in the order the reader will ask for them) on
  /// a second thread. With no thread to be had, the reader parses them all.
  /// The bytes of the parses the reader takes go to `keep`, which must
  /// outlive this; those of parses passed by are let go.
  PathDataAhead(std::vector<Text> texts, CompactStore& keep);
  /// Stops the thread, whatever it was doing.
  ~PathDataAhead();
  PathDataAhead(const PathDataAhead&) = delete;
  PathDataAhead& operator=(const PathDataAhead&) = delete;

  /// The parse of the data at `raw`. The texts before it that the reader
  /// passed by are dropped. False when it is not among the texts.
  bool Take(const char* raw, Parsed& out);

 private:
  struct Chunk {
    std::vector<Parsed> parses;
    CompactBlock bytes;  // the parses' kept subpaths
    bool taken = false;            // the reader took one of its parses
  };

  // Parses chunk `k` into `chunk`, and lets its texts go.
  void Parse(std::size_t k, Chunk& chunk, std::vector<Subpath>& scratch);
  // Moves the reader on to the next chunk; false after the last.
  bool NextChunk();
  // Hands the bytes of the chunk being taken from to `keep_` when the
  // reader took a parse from it.
  void KeepTaken();

  // The texts of each chunk, until it is parsed: by the end of a big
  // drawing's walk they would be many, and none is needed again. The thread
  // that parses a chunk is the only one to touch its texts.
  std::vector<std::vector<Text>> texts_;
  CompactStore& keep_;
  std::size_t chunks() const { return texts_.size(); }

  // The reader's side: the chunk it is taking from, its next parse, and how
  // many chunks it has taken.
  Chunk taking_;
  std::size_t next_ = 0;
  std::size_t reading_ = 0;
  // Room to parse in, by thread: the second thread resizes its own for
  // every path, which must not take the reader's line from it.
  struct alignas(threads::kApart) Scratch {
    std::vector<Subpath> subpaths;
  };
  Scratch scratch_[2];

  // The chunks, parsed by either thread. Last, so that it is let go first:
  // its thread stops before the texts and scratch it uses go.
  std::optional<threads::JobsInOrder<Chunk>> parsed_;
};

}  // namespace tl::svg
