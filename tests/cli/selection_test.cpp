// Choosing what to straighten: --select and --exclude by id, by class and by
// Inkscape layer, and the selectors that match nothing.
#include <set>

#include "tests/cli/command_test.h"

namespace tidyline_cli_test {
namespace {

// A plan in layers. The "doors" layer is written with another prefix for
// Inkscape's namespace; the group labelled "walls" that is not a layer must
// never be taken for the walls layer.
const char kPlan[] = R"(<svg xmlns="http://www.w3.org/2000/svg"
     xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape"
     xmlns:ink="http://www.inkscape.org/namespaces/inkscape" viewBox="0 0 100 100">
  <g id="L1" inkscape:groupmode="layer" inkscape:label="walls">
    <path id="w1" class="wall outer" d="M0 0 L10 1 L11 12"/>
    <path id="w2" class=" wall " d="M20 0 L30 1"/>
  </g>
  <g id="L2" inkscape:groupmode="layer" inkscape:label="furniture">
    <circle id="table" class="round" cx="50" cy="50" r="5"/>
    <g id="bed"><polygon id="frame" class="wall" points="60,60 70,61 70,80 60,80"/><path id="pillow" d="M61 61 L69 62"/></g>
  </g>
  <g id="L3" ink:groupmode="layer" ink:label="doors"><path id="door" d="M0 40 Q5 45 10 40"/></g>
  <g id="L4" inkscape:groupmode="layer" inkscape:label="labels"><text id="t" class="label">Hall</text></g>
  <g id="decoy" inkscape:label="walls"><path id="d1" d="M80 0 L90 1"/></g>
</svg>
)";

// Lists the ids of every shape in kPlan that a case may straighten, whether or not it is a path.
// The text t is left out because it is never a path to straighten.
const std::vector<std::string> kPaths = {"w1", "w2", "table", "frame", "pillow", "door", "d1"};

using SelectionTest = CommandTest;

// Each case gives the options added to a plain hv run and the exact set of ids that must come out
// tagged. Every other id in kPaths must stay untagged.
TEST_F(SelectionTest, SelectAndExcludeByIdClassAndLayer) {
  struct Case {
    std::vector<std::string> args;
    std::set<std::string> straightened;
  };
  // Layer selectors match the label only on groups marked as layers, so the decoy labelled walls
  // never brings in d1. The doors layer is still found because its ink prefix is bound to the same
  // namespace. A class is found among other classes or padding spaces, and the polygon frame is
  // included. Excluding L1, L2 and decoy leaves only door, because the labels layer holds only
  // text.
  const std::vector<Case> cases = {
      {{"--select", "layer:walls"}, {"w1", "w2"}},
      {{"--select", "layer:doors"}, {"door"}},
      {{"--select", ".wall"}, {"w1", "w2", "frame"}},
      {{"--select", ".outer", "--select", "table"}, {"w1", "table"}},
      {{"--select", "layer:walls", "--exclude", "w2"}, {"w1"}},
      {{"--exclude", "layer:furniture", "--exclude", "layer:doors"}, {"w1", "w2", "d1"}},
      {{"--select", "layer:furniture", "--exclude", ".wall"}, {"table", "pillow"}},
      {{"--select", "bed", "--exclude", "frame"}, {"pillow"}},
      {{"--exclude", "L1", "--exclude", "L2", "--exclude", "decoy"}, {"door"}},
  };
  Write("in.svg", kPlan);
  for (const Case& c : cases) {
    std::string name;
    // Joins the case's options into the trace name, so a failure shows which case it came from.
    for (const std::string& arg : c.args) name += arg + " ";
    SCOPED_TRACE(name);
    std::vector<std::string> args = {"in.svg", "-o", "out.svg", "--mode", "hv"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result result = Run(args);
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string out = Read("out.svg");
    for (const std::string& id : kPaths)
      EXPECT_EQ(AttributeOf(out, id, "data-tidyline-axis") != "<none>", c.straightened.count(id) == 1) << id;
  }
}

// Status 2 is expected when a selector names nothing or is empty. Status 1 is expected when the
// selector is valid but leaves no path to straighten. In every case no output file may be written.
TEST_F(SelectionTest, SelectorsThatMatchNothing) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  // .label does name the text t, but only paths to straighten count, so it fails the same way as
  // .sofa. "layer:" and "." have empty names after their prefix. Excluding .wall from the walls
  // layer removes both w1 and w2, which leaves the plug-in's own refusal code.
  const std::vector<Case> cases = {
      {{"--select", "layer:roof"}, 2, "no layer is labelled \"roof\""},
      {{"--select", ".sofa"}, 2, "no path to straighten has the class \"sofa\""},
      {{"--select", ".label"}, 2, "no path to straighten has the class \"label\""},
      {{"--select", "w1", "--exclude", "nope"}, 2, "--exclude: no element has the id \"nope\""},
      {{"--exclude", "layer:roof"}, 2, "--exclude: no layer is labelled \"roof\""},
      {{"--select", "layer:"}, 2, "--select needs a non-empty id, .class or layer:name"},
      {{"--exclude", "."}, 2, "--exclude needs a non-empty id, .class or layer:name"},
      // A layer that is there but holds no path: the plug-in finds nothing selected.
      {{"--select", "layer:labels"}, 1, "the layer \"labels\" holds no path to straighten"},
      {{"--select", "layer:walls", "--exclude", ".wall"}, 1, "(code !sel)"},
  };
  Write("in.svg", kPlan);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> args = {"in.svg", "-o", "out.svg", "--mode", "hv"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result result = Run(args);
    EXPECT_EQ(result.status, c.status) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_FALSE(Exists("out.svg"));
  }
}

// When the run finds nothing to straighten, the shapes the command's own
// selection left out are counted with their reason, and the --select options
// it names do reach them.
TEST_F(SelectionTest, ARefusalSaysWhatWasLeftOutAndHowToReachIt) {
  // Every case body goes between this opening tag, which binds the inkscape and sodipodi prefixes,
  // and a closing </svg>.
  const std::string open = R"(<svg xmlns="http://www.w3.org/2000/svg"
     xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape"
     xmlns:sodipodi="http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd">)";
  // Builds a locked layer with three shapes, counted one per element: path a, rect b, and c, which
  // has two subpaths and sits in a hidden group.
  const std::string locked = R"(<g inkscape:groupmode="layer" inkscape:label="CAD drawing" sodipodi:insensitive="true">
    <path id="a" d="M0 0 L10 1"/><rect id="b" x="0" y="0" width="5" height="4"/>
    <g style="display:none"><path id="c" d="M0 0 L10 1 M5 5 L6 9"/></g></g>)";
  // The refusal line comes first. When a case has a sentence, it must follow on the very next line
  // with the same prefix.
  const std::string refusal = "tidyline: The selection is not valid for this filter. (code !sel)\n";
  struct Case {
    std::string name;
    std::string body;
    std::vector<std::string> args;
    std::string sentence;              // the line after the refusal; empty: none
    std::vector<std::string> reach;    // the options it names, which must then straighten
  };
  // In the third case the five shapes are the three locked ones, the hidden path in notes
  // (reachable through its layer), and a path in an unnamed hidden group that nothing can select.
  // In the last case --select t names only a text, so nothing is explained.
  const std::vector<Case> cases = {
      {"a locked layer", locked, {},
       "3 shapes were left out of the selection because they are in the locked layer \"CAD drawing\"; to "
       "straighten them, select them by name: --select 'layer:CAD drawing'",
       {"--select", "layer:CAD drawing"}},
      {"one hidden shape", R"(<path id="lone" display="none" d="M0 0 L10 1"/><text>no path</text>)", {},
       "1 shape was left out of the selection because it is hidden (display:none); to straighten it, select it "
       "by name: --select lone",
       {"--select", "lone"}},
      {"locked, hidden in a layer, and hidden with no name",
       locked + R"(<g inkscape:groupmode="layer" inkscape:label="notes"><path style="display:none" d="M0 0 L9 1"/></g>
         <g style="display:none"><path d="M0 0 L9 1"/></g>)",
       {"--each"},
       "5 shapes were left out of the selection: 3 in the locked layer \"CAD drawing\" and 2 hidden "
       "(display:none); to straighten them, select them by name: --select 'layer:CAD drawing' --select "
       "layer:notes (1 has no id or layer to select it by)",
       {"--select", "layer:CAD drawing", "--select", "layer:notes"}},
      {"hidden layers, nothing to name them by", R"(<g style="display:none"><path d="M0 0 L9 1"/></g>)", {},
       "1 shape was left out of the selection because it is hidden (display:none); it has no id or layer to "
       "select it by",
       {}},
      {"nothing left out", "<text>no path</text>", {}, "", {}},
      // Named by the user: nothing of the command's own selection to explain.
      {"a selection given", locked + R"(<text id="t">no path</text>)", {"--select", "t"}, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("in.svg", open + c.body + "</svg>\n");
    std::vector<std::string> args = {"in.svg", "-o", "out.svg", "--mode", "hv"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result refused = Run(args);
    // Every case must be refused with status 1, including the ones that add no sentence.
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find(refusal + (c.sentence.empty() ? "" : "tidyline: " + c.sentence + "\n")),
              std::string::npos)
        << refused.err;
    // When no sentence is expected, no other line may mention shapes that were left out either.
    if (c.sentence.empty()) {
      EXPECT_EQ(refused.err.find("left out"), std::string::npos) << refused.err;
    }
    // When the sentence names options, those options alone must reach the shapes, without the
    // case's own ones such as --each, so the rerun has to succeed.
    if (c.reach.empty()) continue;
    args = {"in.svg", "-o", "out.svg", "--mode", "hv"};
    args.insert(args.end(), c.reach.begin(), c.reach.end());
    const Result reached = Run(args);
    EXPECT_EQ(reached.status, 0) << reached.err;
  }
}

}  // namespace
}  // namespace tidyline_cli_test
