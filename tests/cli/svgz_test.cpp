// Gzip-compressed drawings: read whatever their name when they start as gzip
// does, written compressed when the output is named .svgz (or a compressed
// file is replaced in place), the same bytes every time, alone and in a batch.
#include <filesystem>

#include "files/gzip.h"
#include "tests/cli/command_test.h"

namespace tidyline_cli_test {
namespace {

namespace fs = std::filesystem;

const std::string kCrooked = Svg(R"(<path id="p" d="M0 0 L10 1 L11 12"/>)");
const std::string kSnapped = "M0 0.5 L10.5 0.5 L10.5 12";

// The text a compressed file holds; a failed expectation when it is not one.
std::string Unpack(const std::string& bytes) {
  EXPECT_TRUE(tl::files::IsGzip(bytes)) << "not gzip-compressed";
  std::string text, error;
  EXPECT_TRUE(tl::files::Gunzip(bytes, text, error)) << error;
  return text;
}

class SvgzTest : public CommandTest {
 protected:
  // What the command writes for the plain drawing.
  std::string Plain() {
    Write("plain.svg", kCrooked);
    const Result result = Run({"plain.svg", "-o", "plain-out.svg", "--mode", "hv"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(AttributeOf(Read("plain-out.svg"), "p", "d"), kSnapped);
    return Read("plain-out.svg");
  }
};

TEST_F(SvgzTest, ReadAndWrittenAsTheNamesSay) {
  const std::string expected = Plain();
  Write("in.svgz", Gzipped(kCrooked));
  Write("gzip-named.svg", Gzipped(kCrooked));
  const struct {
    std::vector<std::string> args;
    std::string output;  // empty: standard output
    bool compressed;
  } cases[] = {
      {{"in.svgz", "-o", "out.svgz"}, "out.svgz", true},
      {{"in.svgz", "-o", "OUT.SVGZ"}, "OUT.SVGZ", true},
      {{"in.svgz", "-o", "out.svg"}, "out.svg", false},
      {{"in.svgz", "-o", "-"}, "", false},
      {{"gzip-named.svg", "-o", "from-gzip.svg"}, "from-gzip.svg", false},
      {{"plain.svg", "-o", "packed.svgz"}, "packed.svgz", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " -o " + c.args[2]);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--mode", "hv"});
    const Result result = Run(args);
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string bytes = c.output.empty() ? result.out : Read(c.output);
    EXPECT_EQ(tl::files::IsGzip(bytes), c.compressed);
    EXPECT_EQ(c.compressed ? Unpack(bytes) : bytes, expected);
  }
  // The same drawing gives the same compressed bytes, whenever it is written.
  ASSERT_EQ(Run({"in.svgz", "-o", "again.svgz", "--mode", "hv"}).status, 0);
  EXPECT_EQ(Read("again.svgz"), Read("out.svgz"));
  EXPECT_EQ(Read("in.svgz"), Gzipped(kCrooked)) << "the input is never changed";
}

TEST_F(SvgzTest, TheComparisonIsCompressedOnlyWhenNamedSo) {
  Write("in.svgz", Gzipped(kCrooked));
  ASSERT_EQ(Run({"in.svgz", "-o", "out.svgz", "--mode", "hv", "--compare", "diff.svg"}).status, 0);
  const std::string plain = Read("diff.svg");
  EXPECT_FALSE(tl::files::IsGzip(plain));
  EXPECT_NE(plain.find("<svg"), std::string::npos);
  ASSERT_EQ(Run({"in.svgz", "-o", "out.svgz", "--mode", "hv", "--compare", "diff.svgz"}).status, 0);
  EXPECT_EQ(Unpack(Read("diff.svgz")), plain);
}

TEST_F(SvgzTest, BatchesFindThemAndInPlaceKeepsThemCompressed) {
  const std::string expected = Plain();
  fs::create_directories(folder() / "in/sub");
  Write("in/a.svgz", Gzipped(kCrooked));
  Write("in/sub/b.svg", kCrooked);
  Write("in/sub/c.SVGZ", Gzipped(kCrooked));
  Write("in/broken.svgz", Gzipped(kCrooked).substr(0, 30));
  Result result = Run({"in", "-o", "out/", "--mode", "hv"});
  EXPECT_EQ(result.status, 6) << result.err;
  EXPECT_NE(result.err.find("in/broken.svgz: the gzip-compressed data ends early"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("4 files: 3 straightened, 0 unchanged, 1 failed"), std::string::npos) << result.err;
  EXPECT_EQ(Unpack(Read("out/a.svgz")), expected);
  EXPECT_EQ(Read("out/sub/b.svg"), expected);
  EXPECT_EQ(Unpack(Read("out/sub/c.SVGZ")), expected);
  EXPECT_FALSE(Exists("out/broken.svgz"));

  // In place: a compressed file stays compressed, even under a plain name.
  fs::remove(folder() / "in/broken.svgz");
  Write("in/gzip-named.svg", Gzipped(kCrooked));
  result = Run({"--in-place", "in", "--mode", "hv"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(Unpack(Read("in/a.svgz")), expected);
  EXPECT_EQ(Unpack(Read("in/gzip-named.svg")), expected);
  EXPECT_EQ(Read("in/sub/b.svg"), expected);
}

}  // namespace
}  // namespace tidyline_cli_test
