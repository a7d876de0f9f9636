// Inkscape's own data beside a path's d: what a straightened path keeps of
// it, so that Inkscape does not draw the old curves again.
#include "tests/cli/command_test.h"

namespace tidyline_cli_test {
namespace {

using InkscapeDataTest = CommandTest;

std::string InkscapeSvg(const std::string& body,
                        const std::string& sodipodi = "http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd") {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:sodipodi=\"" + sodipodi +
         "\" xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" viewBox=\"0 0 200 200\">\n"
         "<defs><inkscape:path-effect effect=\"bspline\" id=\"path-effect1\"/>"
         "<inkscape:path-effect effect=\"fillet_chamfer\" id=\"path-effect2\"/></defs>\n" +
         body + "\n</svg>\n";
}

// A shape Inkscape keeps as a path with its parameters becomes a plain path
// once straightened, as Object to Path makes it; node types go with the old
// d; what else the path says stays.
TEST_F(InkscapeDataTest, AStraightenedPathLosesWhatWouldDrawItsOldCurvesAgain) {
  struct Case {
    std::string name;
    std::string path;      // its attributes
    std::string written;   // the element as written
    std::string sodipodi;  // the namespace's URI
    std::string note;      // said on standard error, or empty
  };
  const std::string sodipodi = "http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd";
  const std::vector<Case> cases = {
      {"a star",
       R"(id="s" sodipodi:type="star" sodipodi:sides="3" sodipodi:cx="50" sodipodi:cy="50" sodipodi:r1="40" )"
       R"(sodipodi:r2="20" sodipodi:arg1="0.5" sodipodi:arg2="1.5" inkscape:flatsided="true" inkscape:rounded="0.2" )"
       R"(inkscape:randomized="0" inkscape:transform-center-x="1" d="M90 52 C60 90 20 88 10 50 Z" style="fill:red")",
       R"(<path id="s" inkscape:transform-center-x="1" d="M90 51 L10 51 Z" style="fill:red" )"
       R"(data-tidyline-axis="0.0000"/>)",
       sodipodi, "<path id=\"s\">: it was an Inkscape star; it is a plain path now"},
      {"an arc",
       R"(id="a" sodipodi:type="arc" sodipodi:cx="50" sodipodi:cy="50" sodipodi:rx="40" sodipodi:ry="40" )"
       R"(sodipodi:start="0" sodipodi:end="1.6" sodipodi:arc-type="arc" sodipodi:open="true" )"
       R"(d="M 90,50 C 90,72 72,90 50,91")",
       R"(<path id="a" d="M90 50 L50 91" data-tidyline-axis="0.0000"/>)", sodipodi,
       "<path id=\"a\">: it was an Inkscape arc"},
      {"a spiral",
       R"(id="p" sodipodi:type="spiral" sodipodi:cx="50" sodipodi:cy="50" sodipodi:expansion="1" )"
       R"(sodipodi:revolution="2" sodipodi:radius="30" sodipodi:argument="0" sodipodi:t0="0" )"
       R"(d="M 50,50 C 60,52 70,48 80,51")",
       R"(<path id="p" d="M50 50.5 L80 50.5" data-tidyline-axis="0.0000"/>)", sodipodi,
       "<path id=\"p\">: it was an Inkscape spiral"},
      {"a linked offset",
       R"(id="o" sodipodi:type="inkscape:offset" inkscape:radius="2" inkscape:original="M 10 10 L 50 12" )"
       R"(inkscape:href="#x" d="M 8,9 L 52,11")",
       R"(<path id="o" d="M8 10 L52 10" data-tidyline-axis="0.0000"/>)", sodipodi,
       "<path id=\"o\">: it was an Inkscape offset"},
      {"node types", R"(id="n" sodipodi:nodetypes="csc" d="M 10,10 C 20,12 30,9 40,11 L 41,60")",
       R"(<path id="n" d="M10 10.5 L40.5 10.5 L40.5 60" data-tidyline-axis="0.0000"/>)", sodipodi, ""},
      {"node types in the namespace as older Inkscape files spell it",
       R"(id="n" sodipodi:nodetypes="cc" d="M 10,10 L 40,11")",
       R"(<path id="n" d="M10 10.5 L40 10.5" data-tidyline-axis="0.0000"/>)",
       "http://inkscape.sourceforge.net/DTD/sodipodi-0.dtd", ""},
      {"the source of an effect no longer there", R"(id="n" inkscape:original-d="M 0,0 L 5,5" d="M 10,10 L 40,11")",
       R"(<path id="n" d="M10 10.5 L40 10.5" data-tidyline-axis="0.0000"/>)", sodipodi, ""},
      {"a shape the run did not move keeps everything",
       R"(id="s" sodipodi:type="star" sodipodi:sides="4" sodipodi:nodetypes="cccc" d="M 10,10 L 50,10 L 50,50 Z")",
       R"(<path id="s" sodipodi:type="star" sodipodi:sides="4" sodipodi:nodetypes="cccc" )"
       R"(d="M 10,10 L 50,10 L 50,50 Z"/>)",
       sodipodi, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("in.svg", InkscapeSvg("<path " + c.path + "/>", c.sodipodi));
    const Result result = Run({"in.svg", "-o", "out.svg", "--mode", "hv"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string out = Read("out.svg");
    EXPECT_NE(out.find(c.written), std::string::npos) << out;
    if (c.note.empty()) {
      EXPECT_EQ(result.err, "");
    } else {
      EXPECT_NE(result.err.find(c.note), std::string::npos) << result.err;
    }
  }
}

// A path drawn by a live path effect, or in a group under one, is left as
// it is, with a warning that names the effect and says how to apply it; the
// paths beside it are straightened as ever.
TEST_F(InkscapeDataTest, APathUnderALivePathEffectIsLeftAloneWithAWarning) {
  const std::string lpe = R"(<path id="lpe" inkscape:path-effect="#path-effect1; #path-effect2" )"
                          R"(inkscape:original-d="M 10,100 L 60,110" d="M 10,100 C 30,104 40,108 60,110"/>)";
  const std::string group = R"(<g id="g" inkscape:path-effect="#gone"><path id="inner" )"
                            R"(inkscape:original-d="M 0,0 L 50,1" d="M 0,0 L 50,1"/></g>)";
  const std::string svg = InkscapeSvg(lpe + "\n" + group + "\n<path id=\"plain\" d=\"M 10,150 L 60,152\"/>");
  Write("in.svg", svg);
  const Result result = Run({"in.svg", "-o", "out.svg", "--mode", "hv"});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string out = Read("out.svg");
  EXPECT_NE(out.find(lpe), std::string::npos) << out;
  EXPECT_NE(out.find(group), std::string::npos) << out;
  EXPECT_EQ(AttributeOf(out, "plain", "d"), "M10 151 L60 151");
  EXPECT_NE(result.err.find("in.svg:3:1: <path id=\"lpe\">: Inkscape draws it with the live path effects "
                            "\"bspline\", \"fillet_chamfer\" from a source path of its own"),
            std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("apply the effect first (Path \u25B8 Object to Path), then straighten it; left unchanged"),
            std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("<g id=\"g\">: Inkscape draws it with the live path effect \"#gone\""), std::string::npos)
      << result.err;

  // Named on its own, it is still left alone.
  const Result alone = Run({"in.svg", "-o", "alone.svg", "--mode", "hv", "--select", "lpe"});
  EXPECT_NE(alone.status, 0);
  EXPECT_EQ(Read("alone.svg"), "<missing>");
  EXPECT_NE(alone.err.find("<path id=\"lpe\">: Inkscape draws it"), std::string::npos) << alone.err;
}

}  // namespace
}  // namespace tidyline_cli_test
