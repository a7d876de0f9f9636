// The reader parses the file's own bytes in place and must give them back
// exactly: every byte pugixml changes (the NULs that end its names, values
// and texts, the '/' it writes over the declaration's '?') is kept aside, read
// back by position while the tree is alive, and written back afterwards.
#include "svg/in_place.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cctype>
#include <string>

namespace tl::svg {
namespace {

struct Case {
  const char* name;
  const char* text;
};

const Case kCases[] = {
    {"declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<svg/>"},
    {"names ended by each kind of space", "<svg\tid='a'\nclass\r\n=\"b\" ><path\nd='M0 0'\t/></svg>"},
    {"text, comments, CDATA, instructions", "<svg><!-- a --><![CDATA[x<y]]><?pi data?>text &amp; more</svg>"},
    {"doctype with entities", "<!DOCTYPE svg [<!ENTITY e \"1\">]><svg width='&e;'>&e;</svg>"},
    {"empty and quoted values", "<svg a='' b=\"'\" c='\"'><g/></svg>"},
    {"indentation between elements", "<svg>\n  <g>\n    <path d='M0 0'/>\r\n\t</g>\n</svg>\n"},
};

class InPlace : public testing::TestWithParam<Case> {};

TEST_P(InPlace, GivesTheTextBackByteForByte) {
  const std::string was = GetParam().text;
  std::string text = was;
  // The reader's options: every conversion off, white space between elements no node.
  const unsigned options = pugi::parse_full & ~(pugi::parse_escapes | pugi::parse_eol | pugi::parse_wconv_attribute);
  pugi::xml_document document;
  ASSERT_TRUE(document.load_buffer_inplace(text.data(), text.size(), options, pugi::encoding_utf8));
  ASSERT_NE(text, was) << "the parser changed nothing: the case shows nothing";

  OverwrittenBytes overwritten;
  overwritten.Record(text, was);
  for (std::size_t i = 0; i < was.size(); ++i) EXPECT_EQ(overwritten.At(text, i), was[i]) << "at offset " << i;
  overwritten.Restore(text);
  EXPECT_EQ(text, was);
}

INSTANTIATE_TEST_SUITE_P(Texts, InPlace, testing::ValuesIn(kCases), [](const testing::TestParamInfo<Case>& info) {
  std::string name;
  for (const char* c = info.param.name; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
});

// A text longer than one stretch of the comparison, changed at both ends of
// a stretch, several times within one, and at the very end; read back in any
// order.
TEST(InPlace, FindsChangesAcrossBlocks) {
  const std::string was(300, 'x');
  std::string text = was;
  for (std::size_t at : {0u, 7u, 63u, 64u, 130u, 131u, 135u, 299u}) text[at] = '\0';
  std::string changed(300, '.');
  for (std::size_t at : {0u, 7u, 63u, 64u, 130u, 131u, 135u, 299u}) changed[at] = 'x';
  OverwrittenBytes overwritten;
  overwritten.Record(text, was);
  // Asked back and forth, and far ahead, as well as in order.
  for (std::size_t at : {299u, 0u, 130u, 63u, 62u, 64u, 65u, 1u, 298u, 7u, 8u, 131u, 135u, 134u}) {
    EXPECT_EQ(overwritten.At(text, at), 'x') << "at offset " << at;
    EXPECT_EQ(text[at] == '\0', changed[at] == 'x') << "at offset " << at;
  }
  overwritten.Restore(text);
  EXPECT_EQ(text, was);
}

// Changes far apart and close together (gaps that take one, two and three
// bytes to keep), more of them than lie between two of the places kept for
// finding one out of order; read back every offset in order (each asked
// again once the next is read), then in a scrambled order, against the text
// as it was.
TEST(InPlace, FindsEveryChangeWhateverTheGapsBetweenThem) {
  std::string was(400000, ' ');
  for (std::size_t i = 0; i < was.size(); ++i) was[i] = static_cast<char>('a' + i % 26);
  std::string text = was;
  const std::size_t near[] = {1, 2, 127, 128, 129, 3};
  const std::size_t far[] = {16383, 16384, 70000};
  std::size_t changes = 0;
  for (std::size_t at = 0; at < text.size(); ++changes) {
    text[at] = '\0';
    at += changes % 100 == 99 ? far[changes / 100 % std::size(far)] : near[changes % std::size(near)];
  }
  text.back() = '\0';
  ASSERT_GT(changes, 1000u);

  OverwrittenBytes overwritten;
  overwritten.Record(text, was);
  for (std::size_t i = 0; i < was.size(); ++i) {
    ASSERT_EQ(overwritten.At(text, i), was[i]) << "at offset " << i;
    if (i > 0) {
      ASSERT_EQ(overwritten.At(text, i - 1), was[i - 1]) << "at offset " << i - 1 << ", asked again";
    }
  }
  // 7919 is prime to the length: every offset once, jumping back and forth.
  for (std::size_t n = 0, i = 0; n < was.size(); ++n, i = (i + 7919) % was.size())
    ASSERT_EQ(overwritten.At(text, i), was[i]) << "at offset " << i;
  overwritten.Restore(text);
  EXPECT_EQ(text, was);
}

}  // namespace
}  // namespace tl::svg
