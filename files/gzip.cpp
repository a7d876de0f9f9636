#include "files/gzip.h"

#include <zlib.h>

#include <algorithm>
#include <string>

namespace tl::files {
namespace {

// zlib counts bytes in 32-bit unsigned ints: longer input goes in pieces.
constexpr std::size_t kMostAtOnce = std::size_t{1} << 30;
// Operating system byte of the header: Unix, as gzip writes it here,
// whatever system the command runs on, so that the bytes never depend on it.
constexpr int kUnix = 3;
// 15 bits of window, plus 16: a gzip header and trailer rather than zlib's.
constexpr int kGzipWindow = 16 + MAX_WBITS;

// Ends a zlib stream however the function using it returns.
template <int (*End)(z_streamp)>
struct StreamEnd {
  z_stream& stream;
  ~StreamEnd() { End(&stream); }
};

constexpr char kOutOfMemory[] = "cannot unpack the gzip-compressed data: out of memory";

std::string Damaged(const z_stream& stream) {
  return std::string("the gzip-compressed data is damaged (") + (stream.msg != nullptr ? stream.msg : "unreadable") +
         ")";
}

// The last four bytes give the size of the last member, unpacked: room for
// it at once, within the bound (the number is only a hint).
void ReserveForLastMember(std::string_view packed, std::size_t limit, std::string& unpacked) {
  if (packed.size() < 18) return;  // shorter than a header and a trailer
  const auto* tail = reinterpret_cast<const unsigned char*>(packed.data() + packed.size() - 4);
  const std::size_t hint = tail[0] | (tail[1] << 8) | (tail[2] << 16) | (std::size_t{tail[3]} << 24);
  unpacked.reserve(std::min(hint, limit));
}

// Unpacks the member that starts at the stream's next input, up to its end,
// onto `unpacked`; the input ends at `finish`. On failure returns false with
// a sentence in `error`: the data is damaged, ends early, or would unpack to
// more than `limit` bytes in all.
bool UnpackMember(z_stream& stream, const unsigned char* finish, std::string& unpacked, std::size_t limit,
                  std::string& error) {
  char buffer[1 << 16];
  for (;;) {
    const auto* const at = static_cast<const unsigned char*>(stream.next_in);
    if (stream.avail_in == 0 && at < finish)
      stream.avail_in = static_cast<uInt>(std::min<std::size_t>(static_cast<std::size_t>(finish - at), kMostAtOnce));
    stream.next_out = reinterpret_cast<unsigned char*>(buffer);
    stream.avail_out = sizeof buffer;
    const int status = inflate(&stream, Z_NO_FLUSH);
    if (status == Z_MEM_ERROR) {
      error = kOutOfMemory;
      return false;
    }
    if (status == Z_DATA_ERROR || status == Z_NEED_DICT || status == Z_STREAM_ERROR) {
      error = Damaged(stream);
      return false;
    }
    const std::size_t got = sizeof buffer - stream.avail_out;
    if (got > limit - unpacked.size()) {
      error = "the gzip-compressed data unpacks to more than " + std::to_string(limit >> 20) +
              " MiB (a gzip bomb?); the file is refused";
      return false;
    }
    unpacked.append(buffer, got);
    if (status == Z_STREAM_END) return true;
    // inflate stopped with room left to write: it needs more input.
    if (stream.avail_out != 0 && stream.avail_in == 0 && static_cast<const unsigned char*>(stream.next_in) == finish) {
      error = "the gzip-compressed data ends early (a truncated file?)";
      return false;
    }
  }
}

}  // namespace

bool Gunzip(std::string_view packed, std::string& unpacked, std::string& error, std::size_t limit) {
  unpacked.clear();
  z_stream stream{};
  if (inflateInit2(&stream, kGzipWindow) != Z_OK) {
    error = kOutOfMemory;
    return false;
  }
  StreamEnd<inflateEnd> end{stream};
  ReserveForLastMember(packed, limit, unpacked);
  const auto* const begin = reinterpret_cast<const unsigned char*>(packed.data());
  const auto* const finish = begin + packed.size();
  stream.next_in = const_cast<unsigned char*>(begin);
  stream.avail_in = 0;
  for (;;) {
    if (!UnpackMember(stream, finish, unpacked, limit, error)) return false;
    const auto* const now = static_cast<const unsigned char*>(stream.next_in);
    const std::size_t left = static_cast<std::size_t>(finish - now);
    const std::string_view rest(reinterpret_cast<const char*>(now), left);
    if (rest.find_first_not_of('\0') == std::string_view::npos) return true;
    if (!IsGzip(rest)) {
      error = "the gzip-compressed data is followed by " + std::to_string(left) +
              " bytes that are not (a damaged file?)";
      return false;
    }
    // Another member: what gzip makes of files concatenated.
    inflateReset(&stream);
    stream.avail_in = 0;
  }
}

bool Gzip(const std::function<bool(const ByteSink&)>& produce, const ByteSink& sink) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return false;
  StreamEnd<deflateEnd> end{stream};
  gz_header header{};  // no name, no comment, time stamp 0
  header.os = kUnix;
  if (deflateSetHeader(&stream, &header) != Z_OK) return false;
  char buffer[1 << 16];
  // Packs `piece` (all of it) and hands on what zlib has ready; with
  // Z_FINISH, also the rest and the trailer.
  auto pack = [&](std::string_view piece, int flush) {
    do {
      const std::size_t now = std::min(piece.size(), kMostAtOnce);
      stream.next_in = reinterpret_cast<unsigned char*>(const_cast<char*>(piece.data()));
      stream.avail_in = static_cast<uInt>(now);
      const int mode = now == piece.size() ? flush : Z_NO_FLUSH;
      int status = Z_OK;
      do {
        stream.next_out = reinterpret_cast<unsigned char*>(buffer);
        stream.avail_out = sizeof buffer;
        status = deflate(&stream, mode);
        if (status == Z_STREAM_ERROR) return false;
        const std::size_t ready = sizeof buffer - stream.avail_out;
        if (ready > 0 && !sink({buffer, ready})) return false;
      } while (stream.avail_out == 0 || (mode == Z_FINISH && status != Z_STREAM_END));
      piece.remove_prefix(now);
    } while (!piece.empty());
    return true;
  };
  bool packing = true;
  const ByteSink into = [&](std::string_view piece) {
    packing = packing && pack(piece, Z_NO_FLUSH);
    return packing;
  };
  if (!produce(into) || !packing) return false;
  return pack({}, Z_FINISH);
}

}  // namespace tl::files
