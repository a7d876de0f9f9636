// Path data parsed ahead on a second thread: the reader must get exactly what
// parsing in place gives, for the elements it asks for, in order, however
// many it passes by and however far ahead the thread has run; data with a
// reference is left to the reader.
#include "svg/path_data_ahead.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tl::svg {
namespace {

std::string Printed(const std::vector<Subpath>& subpaths) {
  std::string text;
  EXPECT_TRUE(PrintPathData(subpaths, text));
  return text;
}

TEST(PathDataAhead, GivesWhatParsingInPlaceGives) {
  // More text than may wait at once (some 260 KiB), so that the thread must
  // wait for room.
  std::vector<std::string> data;
  for (int i = 0; i < 12000; ++i) {
    if (i % 500 == 7) data.push_back("M0 0 L1 x");
    else if (i % 700 == 3) data.push_back("M0 0 L&#49;&#50; 2");  // a reference: 12
    else data.push_back("M" + std::to_string(i) + " 0 c1 2 3 4 5 6 Z");
  }
  std::vector<PathDataAhead::Text> texts;
  for (const std::string& text : data) texts.push_back({text.c_str()});
  CompactStore keep;
  // The parses taken, checked again once the thread is gone: their bytes
  // are the store's by then.
  std::vector<std::pair<std::size_t, CompactSubpaths>> taken;
  {
    PathDataAhead ahead(texts, keep);
    for (std::size_t i = 0; i < data.size(); i += (i % 3 == 0 ? 2 : 1)) {  // some passed by
      SCOPED_TRACE(data[i]);
      PathDataAhead::Parsed parsed;
      ASSERT_TRUE(ahead.Take(data[i].c_str(), parsed));
      if (data[i].find('&') != std::string::npos) {
        EXPECT_FALSE(parsed.attempted);
        continue;
      }
      ASSERT_TRUE(parsed.attempted);
      std::vector<Subpath> expected;
      ParseError error;
      const bool ok = ParsePathData(data[i], expected, error);
      ASSERT_EQ(parsed.ok, ok);
      if (ok) {
        EXPECT_EQ(Printed(parsed.subpaths.Expand()), Printed(expected));
        taken.emplace_back(i, parsed.subpaths);
      } else {
        EXPECT_EQ(parsed.error.offset, error.offset);
        EXPECT_EQ(parsed.error.expected, error.expected);
      }
    }
    const std::string stranger = data[0];  // the same data, elsewhere
    PathDataAhead::Parsed parsed;
    EXPECT_FALSE(ahead.Take(stranger.c_str(), parsed));
  }
  for (const auto& [i, subpaths] : taken) {
    std::vector<Subpath> expected;
    ParseError error;
    ASSERT_TRUE(ParsePathData(data[i], expected, error));
    EXPECT_EQ(Printed(subpaths.Expand()), Printed(expected)) << data[i];
  }
}

TEST(PathDataAhead, StopsWhenTheReaderStopsEarly) {
  std::vector<std::string> data(20000, "M0 0 L1 1 L2 2");  // more than may wait
  std::vector<PathDataAhead::Text> texts;
  for (const std::string& text : data) texts.push_back({text.c_str()});
  CompactStore keep;
  PathDataAhead ahead(texts, keep);
  PathDataAhead::Parsed parsed;
  ASSERT_TRUE(ahead.Take(data[0].c_str(), parsed));
  EXPECT_EQ(Printed(parsed.subpaths.Expand()), "M0 0 L1 1 L2 2");
  // Leaving with 19,999 untaken must not hang.
}

}  // namespace
}  // namespace tl::svg
