// Files in and out for the host and the command: a failed write never leaves
// a half written file behind, and never touches the file that was there.
// Standard library and the system's own file calls only, so that the host
// still builds for Windows.
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace tl::files {

/// Reads a whole file. On failure returns false with a sentence in `error`.
bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes, std::string& error);

/// Reads a whole file into `bytes` and the same bytes into `twin`, for a
/// reader that parses one copy in place and keeps the other. A big file's
/// twin is copied on a second thread as the file comes in, so that it costs
/// the caller little more time than reading the file once.
bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes, std::string& twin, std::string& error);

/// Writes `bytes` to `target`: into a new file beside it, flushed to disk,
/// then renamed over it, so readers see the old file or the whole new one.
/// A symbolic link as target is written through (the file it names is
/// replaced). An existing target keeps its permission bits. On failure
/// returns false with a sentence in `error`; the target is as it was and the
/// temporary file is gone. An interrupt, hang-up or termination signal that
/// arrives while the file is written (and that the program neither ignores
/// nor handles itself) removes the temporary file before it ends the process.
/// On Windows there are no such signals, links are not followed and the
/// permissions are the folder's.
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes, std::string& error);

/// Receives the bytes of a file piece by piece; false when they could not
/// be written.
using ByteSink = std::function<bool(std::string_view)>;

/// As above, with the bytes made piece by piece by `produce`, which hands
/// them to the sink it is given and returns false to give up (say, when the
/// sink failed). Nothing is written at all when it gives up.
bool WriteFileAtomically(const std::filesystem::path& target, const std::function<bool(const ByteSink&)>& produce,
                         std::string& error);

/// True when both paths name the same existing file (through links too).
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace tl::files
