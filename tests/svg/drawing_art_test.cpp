// The art tree read from the elements (groups, compound paths and their
// members, what is not art), and what a selection reaches: ids, hidden and
// locked content, Inkscape's attributes by their namespace.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/svg/drawing_fixture.h"

namespace tl::svg {
namespace {

using namespace drawing_test;

TEST(DrawingArt, GroupsCompoundPathsAndWhatIsNotArt) {
  std::string text = Wrap(
      "<defs><path id='def' d='M0 0 L1 1'/></defs>"
      "<clipPath><rect width='1' height='1'/></clipPath>"
      "<g id='layer'><path xmlns='urn:x' d='M0 0 L1 1'/><path id='donut' d='M0 0 L10 0 L10 10 Z M2 2 L8 2 L8 8 Z'/>"
      "<a><circle r='1'/></a></g>"
      "<text id='label'>x</text>"
      "<foreignObject><div xmlns='http://www.w3.org/1999/xhtml'><path d='M0 0 L1 1'/></div></foreignObject>"
      "<other:path xmlns:other='urn:x' d='M0 0 L1 1'/>"
      "<path d=''/><path/>");
  auto drawing = Load(text);
  ArtNode& root = drawing->root();
  EXPECT_EQ(root.kind, ArtKind::kGroup);
  ASSERT_EQ(root.children.size(), 1u);
  ArtNode& layer = root.children[0];
  EXPECT_EQ(layer.kind, ArtKind::kGroup);
  EXPECT_EQ(drawing->IdOf(layer), "layer");
  ASSERT_EQ(layer.children.size(), 2u);
  ArtNode& donut = layer.children[0];
  EXPECT_EQ(donut.kind, ArtKind::kCompoundPath);
  EXPECT_EQ(drawing->IdOf(donut), "donut");
  ASSERT_EQ(donut.children.size(), 2u);
  EXPECT_EQ(donut.children[1].segments[0].anchor.x, 2);
  EXPECT_EQ(layer.children[1].kind, ArtKind::kGroup);  // <a>
  EXPECT_TRUE(drawing->warnings().empty());
}

// A member finds its compound path by where it lies, with no link of its
// own: every path node of a drawing of compound paths side by side, nested
// in groups and beside plain paths, against the tree's own structure.
TEST(DrawingArt, EveryMemberFindsItsCompoundPathAndPlace) {
  const std::string text = Wrap(
      "<path d='M0 0 L1 0 M0 2 L1 2 M0 4 L1 4'/><path d='M0 0 L1 1'/>"
      "<g><path d='M5 0 L6 0 M5 2 L6 2'/><g><path d='M9 0 L9 1 M8 0 L8 1'/></g></g>"
      "<rect width='1' height='1'/><path d='M3 3 L4 4 M3 5 L4 5'/>");
  auto drawing = Load(text);
  ASSERT_NE(drawing, nullptr);
  std::size_t members = 0;
  auto check = [&](const ArtNode& node, const ArtNode* owner, auto& self) -> void {
    for (std::size_t i = 0; i < node.children.size(); ++i) {
      const ArtNode& child = node.children[i];
      if (child.kind == ArtKind::kPath && node.kind == ArtKind::kCompoundPath) {
        ++members;
        EXPECT_EQ(&drawing->OwnerOf(child), owner);
        EXPECT_EQ(drawing->SubpathNumber(child), i + 1);
      } else if (child.kind == ArtKind::kPath) {
        EXPECT_EQ(&drawing->OwnerOf(child), &child);
        EXPECT_EQ(drawing->SubpathNumber(child), 0u);
      }
      self(child, &child, self);
    }
  };
  check(drawing->root(), nullptr, check);
  EXPECT_EQ(members, 9u);
  ArtNode stranger;
  stranger.member = true;
  EXPECT_THROW(drawing->OwnerOf(stranger), std::logic_error) << "a member of another drawing";
}

TEST(DrawingArt, ChangingOneSubpathRewritesTheCompoundPath) {
  std::string text = Wrap("<path d='M0 0 L10 1 M0 5 l10 1'/>");
  auto drawing = Load(text);
  ArtNode& compound = drawing->root().children.at(0);
  Move(compound.children[1], 0, 0, 5.5f);
  Move(compound.children[1], 1, 10, 5.5f);
  EXPECT_EQ(WriteClean(*drawing), Wrap("<path d='M0 0 L10 1 M0 5.5 L10 5.5'/>"));
}

TEST(DrawingSelection, ByIdWithGroupsAndCompoundPaths) {
  std::string text = Wrap(
      "<g id='a'><path id='p1' d='M0 0 L1 1'/><g id='b'><path id='p2' d='M0 0 L1 1'/></g></g>"
      "<path id='c' d='M0 0 L1 1 M2 2 L3 3'/><path id='p3' d='M0 0 L1 1'/><text id='t'>x</text>");
  auto drawing = Load(text);
  // By default every path is selected.
  EXPECT_EQ(drawing->SelectedPathCount(), 5u);

  auto report = drawing->Select(std::vector<std::string>{"b", "c"});
  EXPECT_TRUE(report.unknown.empty());
  EXPECT_TRUE(report.not_art.empty());
  EXPECT_EQ(drawing->SelectedPathCount(), 3u);  // p2 and both subpaths of c
  auto paths = Paths(drawing->root());
  EXPECT_FALSE(paths[0]->selected);  // p1
  EXPECT_TRUE(paths[1]->selected);   // p2
  EXPECT_TRUE(paths[2]->selected && paths[3]->selected);
  EXPECT_FALSE(paths[4]->selected);  // p3

  drawing->SelectAll();
  EXPECT_EQ(drawing->SelectedPathCount(), 5u);

  report = drawing->Select(std::vector<std::string>{"a", "t", "nope"});
  EXPECT_EQ(drawing->SelectedPathCount(), 2u);
  EXPECT_EQ(report.not_art, std::vector<std::string>{"t"});
  EXPECT_EQ(report.unknown, std::vector<std::string>{"nope"});

  drawing->Select(std::vector<std::string>{"t"});
  EXPECT_EQ(drawing->SelectedPathCount(), 0u);
}

// What a host's Select All would not select: hidden content and locked
// layers. A selection by id still reaches them.
TEST(DrawingSelection, HiddenAndLockedArtIsLeftOutOfSelectAll) {
  auto drawing = Load(Wrap(
      "<g id='hidden-layer' style='display:none'><g><path id='a' d='M0 0 L1 1'/></g></g>"
      "<path id='b' display='none' d='M0 0 L1 1'/>"
      "<g id='locked' sodipodi:insensitive='true'><path id='c' d='M0 0 L1 1 M5 5 L6 6'/></g>"
      "<g style='display:inline'><path id='d' d='M0 0 L1 1'/></g>"
      "<path id='e' style='display : none !important' d='M0 0 L1 1'/>"));
  ASSERT_NE(drawing, nullptr);
  auto selected = [&] {
    std::string ids;
    for (ArtNode* path : Paths(drawing->root()))
      if (path->selected) ids += drawing->IdOf(*path).empty() ? "-" : drawing->IdOf(*path);
    return ids;
  };
  EXPECT_EQ(selected(), "d");
  EXPECT_EQ(drawing->LeftOutCount(), 4u);
  EXPECT_TRUE(drawing->Select(std::vector<std::string>{"hidden-layer", "b", "c"}).unknown.empty());
  EXPECT_EQ(selected(), "ab--");  // c is a compound path: its members have no id
}

// Inkscape's attributes are read in the namespace their prefix is bound to,
// whatever the prefix: by the element itself, also where the declaration
// follows the attribute that uses it, or by an element around it.
TEST(DrawingSelection, InkscapeAttributesAreReadByTheirNamespace) {
  const std::string ink = "'http://www.inkscape.org/namespaces/inkscape'";
  const std::string layer = " inkscape:groupmode='layer' inkscape:label='walls'";
  const std::string path = "<path d='M0 0 L1 1'/>";
  struct Case {
    std::string name;
    std::string body;
    std::string layers;   // the layers' labels, in order, each followed by ';'
    std::size_t paths;    // how many paths are read
    std::string warning;  // part of the one warning, or empty when none
  };
  const std::vector<Case> cases = {
      {"declared first", "<g xmlns:inkscape=" + ink + layer + ">" + path + "</g>", "walls;", 1, ""},
      {"declared after its use", "<g" + layer + " xmlns:inkscape=" + ink + ">" + path + "</g>", "walls;", 1,
       ""},
      {"declared around it",
       "<g xmlns:i=" + ink + "><g i:label='doors' i:groupmode='layer'>" + path + "</g></g>", "doors;", 1, ""},
      {"bound elsewhere", "<g xmlns:inkscape='http://example.com/not-inkscape'" + layer + ">" + path + "</g>",
       "", 1, ""},
      {"bound again inside",
       "<g xmlns:inkscape=" + ink + "><g xmlns:inkscape='http://example.com/x'" + layer + ">" + path +
           "</g><g" + layer + ">" + path + "</g></g>",
       "walls;", 2, ""},
      {"a label with a reference",
       "<g xmlns:inkscape=" + ink + " inkscape:groupmode='layer' inkscape:label='a &amp; b'>" + path + "</g>",
       "a & b;", 1, ""},
      {"a label without the mode", "<g xmlns:inkscape=" + ink + " inkscape:label='walls'>" + path + "</g>",
       "", 1, ""},
      {"an effect declared after its use",
       "<path inkscape:path-effect='#e' d='M0 0 L1 1' xmlns:inkscape=" + ink + "/>", "", 0,
       "live path effect"},
      {"an effect bound elsewhere",
       "<path xmlns:inkscape='http://example.com/x' inkscape:path-effect='#e' d='M0 0 L1 1'/>", "", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto drawing = Load(Wrap(c.body));
    ASSERT_NE(drawing, nullptr);
    std::string layers;
    std::vector<const ArtNode*> open = {&drawing->root()};
    while (!open.empty()) {
      const ArtNode* node = open.back();
      open.pop_back();
      if (!node->layer().empty()) layers += std::string(node->layer()) + ";";
      for (auto it = node->children.rbegin(); it != node->children.rend(); ++it) open.push_back(&*it);
    }
    EXPECT_EQ(layers, c.layers);
    EXPECT_EQ(Paths(drawing->root()).size(), c.paths);
    if (c.warning.empty()) {
      EXPECT_TRUE(drawing->warnings().empty());
    } else {
      ASSERT_EQ(drawing->warnings().size(), 1u);
      EXPECT_NE(drawing->warnings()[0].message.find(c.warning), std::string::npos)
          << drawing->warnings()[0].message;
    }
  }
}

}  // namespace
}  // namespace tl::svg
