// What the drawing cannot read or write: elements left alone with their
// reason, in the file's order and on their lines, and files that are not SVG
// documents at all.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/svg/drawing_fixture.h"

namespace tl::svg {
namespace {

using namespace drawing_test;

TEST(DrawingWarnings, UnreadableElementsAreLeftAloneWithAReason) {
  struct Case {
    const char* body;
    const char* says;
  } cases[] = {
      {"<path id='bad' d='M0 0 L1'/>", "expected a number at offset 7 of the d attribute"},
      // An entity only a DTD could declare is not resolved; the text is read as it stands.
      {"<path d='M0 0 &corner; L1 1'/>", "expected a command letter at offset 5"},
      {"<path transform='scale(0 1)' d='M0 0 L1 1'/>", "singular"},
      {"<g transform='matrix(1 2 2 4 0 0)'><path d='M0 0 L1 1'/></g>", "singular"},
      {"<path transform='scale(2' d='M0 0 L1 1'/>", "expected ')' at offset 7"},
      {"<rect width='3em' height='10'/>", "is not a length"},
      {"<polygon points='0 0 1'/>", "expected a number"},
      {"<path transform='scale(1e30)' d='M1e30 0 L1 1'/>", "range of 32-bit floats"},
      {"<svg viewBox='0 0 10 10' height='2em'><path d='M0 0 L1 1'/></svg>", "its height \"2em\" is not a length"},
  };
  for (const Case& c : cases) {
    std::string text = Wrap(c.body);
    auto drawing = Load(text);
    ASSERT_NE(drawing, nullptr);
    EXPECT_TRUE(Paths(drawing->root()).empty()) << c.body;
    ASSERT_EQ(drawing->warnings().size(), 1u) << c.body;
    const Warning& w = drawing->warnings()[0];
    EXPECT_NE(w.message.find(c.says), std::string::npos) << w.message;
    EXPECT_EQ(w.where.line, 1u);
    EXPECT_GT(w.where.column, 60u);
    drawing->SelectAll();
    EXPECT_EQ(WriteClean(*drawing), text);
  }
}

TEST(DrawingWarnings, CoordinatesThatCannotBeWrittenLeaveTheElementAlone) {
  std::string text = Wrap("<path d='M0 0 L1 1'/>");
  auto drawing = Load(text);
  auto paths = Paths(drawing->root());
  paths[0]->segments[1].anchor.x = INFINITY;
  drawing->SetTag(*paths[0], "0");
  std::vector<Warning> problems;
  EXPECT_EQ(drawing->Write(&problems), text);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].message.find("not finite"), std::string::npos);
}

// A big drawing is made ready in batches on two threads, every other batch
// by the second: every element's new markup must still land in its own
// place, and what cannot be written must be said in the order of the file,
// with the line it is on.
TEST(DrawingWarnings, ManyElementsComeOutInOrder) {
  constexpr int kElements = 5000;  // ten batches of at most 512 elements
  // In the first, fifth, seventh and ninth batches, whichever thread makes
  // them ready; the last batch is short.
  const std::vector<int> unwritable = {300, 2500, 3500, 4500};
  std::string body, expected_body;
  for (int i = 0; i < kElements; ++i) {
    const std::string id = "<path id='p" + std::to_string(i) + "' d='M0 0 L";
    body += id + "1 1'/>\n";
    const bool kept = std::find(unwritable.begin(), unwritable.end(), i) != unwritable.end();
    expected_body += id + (kept ? "1 1" : std::to_string(i) + " 2") + "'/>\n";
  }
  auto drawing = Load(Wrap(body));
  auto paths = Paths(drawing->root());
  ASSERT_EQ(paths.size(), static_cast<std::size_t>(kElements));
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (std::find(unwritable.begin(), unwritable.end(), static_cast<int>(i)) != unwritable.end()) {
      paths[i]->segments[1].anchor.x = INFINITY;
      continue;
    }
    Move(*paths[i], 1, static_cast<float>(i), 2);
  }
  std::vector<Warning> problems;
  EXPECT_EQ(drawing->Write(&problems), Wrap(expected_body));
  ASSERT_EQ(problems.size(), unwritable.size());
  for (std::size_t k = 0; k < unwritable.size(); ++k) {
    EXPECT_EQ(problems[k].element, "<path id=\"p" + std::to_string(unwritable[k]) + "\">");
    EXPECT_EQ(problems[k].where.line, static_cast<std::uint32_t>(unwritable[k] + 1));
  }
}

// Art nodes keep only their offset; the line and column are found when a
// message needs them, by counting from the start of the file or, once the
// lines are counted, in that count. Both must agree everywhere: on line
// breaks of either kind, blank lines, the last line without a break, and
// past the end.
TEST(DrawingWarnings, LinesCountedOnceAgreeWithCountingFromTheStart) {
  const std::string text =
      "<svg xmlns=\"http://www.w3.org/2000/svg\">\r\n\n  <path d='M0 0 L1 1'/>\n"
      "<g>\r\n\t<rect width='2' height='3'/></g>\n\n<path d='M0 0 L1 1 M5 5 L6 6'/></svg>";
  auto drawing = Load(text);
  ASSERT_NE(drawing, nullptr);
  const auto past_end = static_cast<std::uint32_t>(text.size() + 3);
  std::vector<Location> counted;
  for (std::uint32_t offset = 0; offset <= past_end; ++offset) counted.push_back(drawing->Locate(offset));
  drawing->IndexLines();
  for (std::uint32_t offset = 0; offset <= past_end; ++offset) {
    const Location indexed = drawing->Locate(offset);
    EXPECT_EQ(indexed.line, counted[offset].line) << offset;
    EXPECT_EQ(indexed.column, counted[offset].column) << offset;
  }
  // Art nodes, each where its element starts: the path's '<' is the third
  // character of the third line; a group is placed by itself, and a
  // compound path's members by their element.
  const ArtNode& root = drawing->root();
  ASSERT_EQ(root.children.size(), 3u);
  const Location path = drawing->Locate(root.children[0]);
  EXPECT_EQ(path.line, 3u);
  EXPECT_EQ(path.column, 3u);
  const Location group = drawing->Locate(root.children[1]);
  EXPECT_EQ(group.line, 4u);
  EXPECT_EQ(group.column, 1u);
  ASSERT_EQ(root.children[1].children.size(), 1u);
  EXPECT_EQ(drawing->Locate(root.children[1].children[0]).line, 5u);
  const ArtNode& compound = root.children[2];
  ASSERT_EQ(compound.children.size(), 2u);
  EXPECT_EQ(drawing->Locate(compound.children[1]).line, 7u);
  EXPECT_EQ(drawing->Locate(root).line, 1u);
  EXPECT_EQ(drawing->Locate(Location::kNowhere).line, 0u);
}

// What cannot be written is named as the reader names what it cannot read:
// the id's references resolved, a long id cut.
TEST(DrawingWarnings, WriteProblemsNameTheElementByItsId) {
  const std::string long_id(70, 'w');
  std::string text = Wrap("<svg:path xmlns:svg='http://www.w3.org/2000/svg' id='a&amp;b' d='M0 0 L1 1'/>"
                          "<path d='M0 0 L1 1' id='" + long_id + "'/><path d='M0 0 L1 1'/>");
  auto drawing = Load(text);
  auto paths = Paths(drawing->root());
  ASSERT_EQ(paths.size(), 3u);
  for (ArtNode* path : paths) path->segments[1].anchor.x = INFINITY;
  std::vector<Warning> problems;
  EXPECT_EQ(drawing->Write(&problems), text);
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_EQ(problems[0].element, "<svg:path id=\"a&b\">");
  EXPECT_EQ(problems[1].element, "<path id=\"" + long_id.substr(0, 60) + "...\">");
  EXPECT_EQ(problems[2].element, "<path>");
}

TEST(DrawingErrors, FilesThatAreNotSvgDocuments) {
  struct Case {
    std::string text;
    std::size_t line;
    const char* says;
  } cases[] = {
      {"<svg xmlns='http://www.w3.org/2000/svg'>\n<g>\n</svg>", 3, "not well-formed XML"},
      {"", 1, "no XML element"},
      {"just text", 1, "no XML element"},
      {"<html><svg/></html>", 1, "root element is <html>"},
      {"<svg xmlns='urn:not-svg'/>", 1, "not an SVG <svg>"},
      {"\xFF\xFE<\0s\0v\0g\0", 1, "UTF-16"},
      {std::string("<svg>\n\0</svg>", 13), 2, "NUL byte"},
      {std::string("\x1F\x8B\x08\0\0\0\0\0", 8), 1, "gzip-compressed (an .svgz)"},
  };
  for (const Case& c : cases) {
    LoadError error;
    EXPECT_EQ(Drawing::Read(c.text, &error), nullptr) << c.text;
    EXPECT_NE(error.message.find(c.says), std::string::npos) << error.message;
    EXPECT_EQ(error.where.line, c.line) << error.message;
  }
}

}  // namespace
}  // namespace tl::svg
