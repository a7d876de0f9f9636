// Gzip-compressed files: packed so that the system's gzip reads them back and
// the same bytes always give the same file; unpacked from what gzip writes,
// with a clear refusal of damaged data and of data that unpacks too far.
#include "files/gzip.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/files/temp_folder.h"

namespace tl::files {
namespace {

namespace fs = std::filesystem;

class GzipFiles : public TempFolderTest {
 protected:
  // What the system's gzip program makes of `bytes` with `arguments`
  // ("-c -n" packs, "-dc" unpacks); the test fails if it does not succeed.
  std::string SystemGzip(const std::string& arguments, const std::string& bytes) {
    const fs::path in = folder_ / "in";
    const fs::path out = folder_ / "out";
    std::ofstream(in, std::ios::binary) << bytes;
    const std::string command = "gzip " + arguments + " < '" + in.string() + "' > '" + out.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::string result, error;
    EXPECT_TRUE(ReadWholeFile(out, result, error)) << error;
    return result;
  }
};

// Text like a drawing's, long enough to pass through every buffer more than once.
std::string Drawing(std::size_t paths) {
  std::mt19937 random(7);
  std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\">\n";
  for (std::size_t i = 0; i < paths; ++i)
    text += "<path id=\"p" + std::to_string(i) + "\" d=\"M" + std::to_string(random() % 1000) + " " +
            std::to_string(random() % 1000) + " L" + std::to_string(random() % 1000) + " 5\"/>\n";
  return text + "</svg>\n";
}

// Packs `text` handed over in pieces of `piece` bytes.
std::string Pack(const std::string& text, std::size_t piece) {
  std::string packed;
  const bool done = Gzip(
      [&](const ByteSink& sink) {
        for (std::size_t at = 0; at < text.size(); at += piece)
          if (!sink(std::string_view(text).substr(at, piece))) return false;
        return true;
      },
      [&](std::string_view bytes) {
        packed += bytes;
        return true;
      });
  EXPECT_TRUE(done);
  return packed;
}

TEST_F(GzipFiles, PackedBytesAreGzipsAndTheSameEveryTime) {
  const std::string text = Drawing(20000);
  const std::string packed = Pack(text, 1000);
  ASSERT_GE(packed.size(), 10u);
  EXPECT_LT(packed.size(), text.size() / 2);
  EXPECT_EQ(SystemGzip("-dc", packed), text);
  // However the text is handed over, the file is the same.
  EXPECT_EQ(Pack(text, 7), packed);
  EXPECT_EQ(Pack(text, text.size()), packed);
  // The header: deflate, no flags (no name, no comment), time stamp 0, Unix.
  EXPECT_EQ(packed.substr(0, 3), std::string("\x1f\x8b\x08", 3));
  EXPECT_EQ(packed[3], '\0');
  EXPECT_EQ(packed.substr(4, 4), std::string(4, '\0'));
  EXPECT_EQ(packed[9], '\x03');
  // Nothing at all is a gzip file too.
  EXPECT_EQ(SystemGzip("-dc", Pack("", 1)), "");
}

TEST_F(GzipFiles, APackingThatGivesUpOrCannotWriteFails) {
  EXPECT_FALSE(Gzip([](const ByteSink&) { return false; }, [](std::string_view) { return true; }));
  const std::string text = Drawing(5000);
  EXPECT_FALSE(Gzip([&](const ByteSink& sink) { return sink(text); }, [](std::string_view) { return false; }));
}

TEST_F(GzipFiles, UnpacksWhatGzipWrites) {
  const std::string text = Drawing(20000);
  const std::string packed = SystemGzip("-c", text);  // with the file's name and time in the header
  ASSERT_TRUE(IsGzip(packed));
  EXPECT_FALSE(IsGzip(text));
  std::string unpacked, error;
  ASSERT_TRUE(Gunzip(packed, unpacked, error)) << error;
  EXPECT_EQ(unpacked, text);
  // Files packed one after the other, and zeros padding the end.
  const std::string second = SystemGzip("-c -n", "<!-- more -->\n");
  ASSERT_TRUE(Gunzip(packed + second + std::string(10, '\0'), unpacked, error)) << error;
  EXPECT_EQ(unpacked, text + "<!-- more -->\n");
}

TEST_F(GzipFiles, DamagedDataIsRefusedWithWhatIsWrong) {
  const std::string packed = Pack(Drawing(2000), 4096);
  std::string flipped = packed;
  flipped[packed.size() / 2] = static_cast<char>(flipped[packed.size() / 2] ^ 0x55);
  std::string wrong_check = packed;
  wrong_check[packed.size() - 6] = static_cast<char>(wrong_check[packed.size() - 6] ^ 1);  // the CRC
  const struct {
    const char* what;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"only the magic number", packed.substr(0, 2), "ends early"},
      {"cut inside the header", packed.substr(0, 7), "ends early"},
      {"cut in the middle", packed.substr(0, packed.size() / 2), "ends early"},
      {"cut before the trailer", packed.substr(0, packed.size() - 8), "ends early"},
      {"a byte of the data changed", flipped, "damaged"},
      {"the data's check changed", wrong_check, "damaged (incorrect data check)"},
      {"not deflate", std::string("\x1f\x8b\x07\0\0\0\0\0\0\3xxxxxxxxxxxxxxxxxx", 28), "damaged"},
      {"something else after it", packed + "</svg>", "followed by 6 bytes that are not"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string unpacked, error;
    EXPECT_FALSE(Gunzip(c.bytes, unpacked, error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST_F(GzipFiles, DataThatUnpacksPastTheBoundIsRefusedBeforeItIsHeld) {
  // A gzip bomb: 300 MiB of zeros in some 300 KiB, one MiB per member.
  const std::string member = Pack(std::string(std::size_t{1} << 20, '0'), std::size_t{1} << 20);
  std::string bomb;
  for (int i = 0; i < 300; ++i) bomb += member;
  ASSERT_LT(bomb.size(), std::size_t{1} << 20);
  std::string unpacked, error;
  EXPECT_FALSE(Gunzip(bomb, unpacked, error));
  EXPECT_NE(error.find("unpacks to more than 256 MiB (a gzip bomb?)"), std::string::npos) << error;
  EXPECT_LE(unpacked.size(), kMaxUnpackedBytes);
  // The bound is on the text as a whole, whatever its members.
  const std::string small = Pack(std::string(600, 'x'), 600);
  EXPECT_TRUE(Gunzip(small + small, unpacked, error, 1200)) << error;
  EXPECT_FALSE(Gunzip(small + small, unpacked, error, 1199));
}

TEST_F(GzipFiles, OnlyTheSvgzExtensionNamesACompressedFile) {
  EXPECT_TRUE(NamesCompressedSvg("icons/a.svgz"));
  EXPECT_TRUE(NamesCompressedSvg("A.SVGZ"));
  EXPECT_FALSE(NamesCompressedSvg("a.svg"));
  EXPECT_FALSE(NamesCompressedSvg("a.svgz.svg"));
  EXPECT_FALSE(NamesCompressedSvg("svgz"));
}

}  // namespace
}  // namespace tl::files
