// Gzip-compressed files (the .svgz of SVG drawings), for the command: told
// apart from plain text by their first two bytes, unpacked whole with a
// bound on what they may unpack to, and packed piece by piece with a fixed
// header, so that the same bytes always pack into the same file.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "files/atomic_write.h"

namespace tl::files {

/// What a compressed file may unpack to at most. A few hundred bytes of
/// gzip can unpack to gigabytes: past this the file is refused rather than
/// held in memory. Ten times the largest drawing the benchmarks straighten
/// (a million curved segments, 46 MiB of text).
inline constexpr std::size_t kMaxUnpackedBytes = std::size_t{256} << 20;

/// True when `bytes` start with the gzip magic number (1f 8b).
bool IsGzip(std::string_view bytes);

/// Unpacks gzip data: one member, or several one after the other as gzip
/// writes them when files are concatenated (zero bytes after the last are
/// padding). On failure returns false with a sentence in `error` that says
/// what is wrong: the data is damaged, ends early, is followed by something
/// that is not gzip, or unpacks to more than `limit` bytes.
bool Gunzip(std::string_view packed, std::string& unpacked, std::string& error,
            std::size_t limit = kMaxUnpackedBytes);

/// Packs the bytes that `produce` hands to its sink into one gzip member
/// and hands the packed bytes to `sink`. The header holds no file name, no
/// time stamp and a fixed operating system byte, so the same bytes always
/// pack the same. False when `produce` gives up, `sink` fails, or zlib
/// cannot pack (it has no memory).
bool Gzip(const std::function<bool(const ByteSink&)>& produce, const ByteSink& sink);

/// True when a file of this name is written gzip-compressed: its extension
/// is .svgz, in any case.
bool NamesCompressedSvg(const std::filesystem::path& path);

}  // namespace tl::files
