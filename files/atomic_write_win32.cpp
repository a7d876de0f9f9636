/*
 * Windows side of reading whole files and writing them atomically. A write creates a freshly named
 * file beside the target, streams the producer's bytes into it, flushes and closes it, then moves
 * it over the target. Once that file exists, the Temporary guard owns its handle and deletes it on
 * every return until Keep follows a successful move. Reading loops over 64 KiB reads; the twin is
 * a plain copy taken after the read. Errors become a sentence built from the system's message for
 * the error code.
 */
#include <windows.h>

#include <cstdio>
#include <random>
#include <system_error>

#include "files/atomic_write.h"

namespace tl::files {
namespace {

std::string Describe(const std::filesystem::path& path, const char* what, DWORD err) {
  return "cannot " + std::string(what) + " " + path.string() + ": " +
         std::system_category().message(static_cast<int>(err));
}

// Closes the handle, and removes the temporary file unless it was renamed.
class Temporary {
 public:
  Temporary(std::filesystem::path path, HANDLE file) : path_(std::move(path)), file_(file) {}
  // The handle is closed first because the file was opened with share mode 0, and DeleteFileW
  // fails on a file still open without delete sharing.
  ~Temporary() {
    Close();
    if (!kept_) DeleteFileW(path_.c_str());
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;

  HANDLE file() const { return file_; }
  bool Close() {
    // An already closed handle reports success, so the destructor's call after an explicit Close
    // does nothing.
    if (file_ == INVALID_HANDLE_VALUE) return true;
    const bool closed = CloseHandle(file_) != 0;
    file_ = INVALID_HANDLE_VALUE;
    return closed;
  }
  void Keep() { kept_ = true; }

 private:
  std::filesystem::path path_;
  HANDLE file_;
  bool kept_ = false;
};

bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    // WriteFile takes a DWORD count, so larger views go in pieces of at most 1 GiB.
    const DWORD piece = bytes.size() > 0x40000000u ? 0x40000000u : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), piece, &written, nullptr)) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

}  // namespace

bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes, std::string& error) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    error = Describe(path, "read", GetLastError());
    return false;
  }
  bytes.clear();
  char buffer[1 << 16];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
      error = Describe(path, "read", GetLastError());
      CloseHandle(file);
      return false;
    }
    if (got == 0) break;
    bytes.append(buffer, got);
  }
  CloseHandle(file);
  return true;
}

bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes, std::string& twin, std::string& error) {
  if (!ReadWholeFile(path, bytes, error)) return false;
  twin = bytes;
  return true;
}

bool WriteFileAtomically(const std::filesystem::path& target, const std::function<bool(const ByteSink&)>& produce,
                         std::string& error) {
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  // INVALID_FILE_ATTRIBUTES, for example when the target does not exist yet, lets the write go on;
  // only an existing directory is refused.
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    error = Describe(target, "write", ERROR_DIRECTORY);
    return false;
  }

  // A fresh name beside the target; CREATE_NEW makes sure it is ours.
  std::random_device seed;
  std::mt19937_64 random(seed());
  std::filesystem::path temporary;
  HANDLE file = INVALID_HANDLE_VALUE;
  DWORD err = ERROR_SUCCESS;
  // Up to 100 names are drawn. Only ERROR_FILE_EXISTS draws again; any other failure stops at once
  // and keeps that error.
  for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
    char suffix[17];
    std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
    temporary = folder / ("." + target.filename().string() + ".tidyline-" + suffix);
    file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    err = GetLastError();
    if (file == INVALID_HANDLE_VALUE && err != ERROR_FILE_EXISTS) break;
  }
  if (file == INVALID_HANDLE_VALUE) {
    error = Describe(target, "write", err);
    return false;
  }

  Temporary guard(temporary, file);
  DWORD write_error = ERROR_SUCCESS;
  // Each piece goes straight to WriteFile without gathering. A failure records its error code for
  // the message below.
  const ByteSink sink = [&](std::string_view piece) {
    if (WriteAll(guard.file(), piece)) return true;
    write_error = GetLastError();
    return false;
  };
  if (!produce(sink)) {
    // ERROR_CANCELLED is used when the producer gave up without any write having failed.
    error = Describe(target, "write", write_error != ERROR_SUCCESS ? write_error : ERROR_CANCELLED);
    return false;
  }
  // The file is flushed and closed before the move, because MoveFileExW cannot move a file still
  // held open without sharing.
  if (!FlushFileBuffers(guard.file()) || !guard.Close()) {
    error = Describe(target, "write", GetLastError());
    return false;
  }
  // MOVEFILE_WRITE_THROUGH returns only once the move is on disk, so no separate folder flush is
  // needed.
  if (!MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = Describe(target, "write", GetLastError());
    return false;
  }
  // The file is now the target, so the destructor must not delete it.
  guard.Keep();
  return true;
}

}  // namespace tl::files
