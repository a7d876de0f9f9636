// --precision: the coordinates the run moved printed with at most N decimals,
// the untouched ones as they were, and snapped pairs still exactly on their
// axis.
#include "tests/cli/command_test.h"

namespace tidyline_cli_test {
namespace {

using PrecisionTest = CommandTest;

TEST_F(PrecisionTest, MovedCoordinatesAreRoundedAndNothingElse) {
  struct Case {
    std::string name;
    std::string d;                   // one path, straightened in mode hv
    std::vector<std::string> extra;  // --precision, or nothing
    std::string printed;             // its d afterwards
  };
  const std::vector<Case> cases = {
      // The run's midpoint in single precision, then rounded.
      {"default", "M0 0.1 L40 10.3", {}, "M0 5.2000003 L40 5.2000003"},
      {"three decimals", "M0 0.1 L40 10.3", {"--precision", "3"}, "M0 5.2 L40 5.2"},
      {"no decimals", "M0 0.1 L40 10.3", {"--precision", "0"}, "M0 5 L40 5"},
      {"untouched x keep every digit", "M0.12345 0.1 L40.6543 10.3", {"--precision", "1"},
       "M0.12345 5.2 L40.6543 5.2"},
      {"a rounded zero has no sign", "M0 -0.0004 L40 0.0002", {"--precision", "2"}, "M0 0 L40 0"},
      // The first pair is put on the height of the untouched third anchor:
      // rounding it would take it off the axis it shares with that anchor.
      {"on an untouched anchor's axis", "M0 0 L30 4.246912 L60 2.123456", {"--precision", "2"},
       "M0 2.123456 L30 2.123456 L60 2.123456"},
      {"collapsed handles stay on their anchors", "M0 0.1 C10 20 30 -20 40 10.3", {"--precision", "1"},
       "M0 5.2 L40 5.2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("in.svg", Svg("<path id=\"p\" d=\"" + c.d + "\"/>"));
    std::vector<std::string> args = {"in.svg", "-o", "out.svg", "--mode", "hv"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const Result result = Run(args);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(AttributeOf(Read("out.svg"), "p", "d"), c.printed);
  }
}

TEST_F(PrecisionTest, OutOfRangeIsAUsageError) {
  Write("in.svg", Svg(R"(<path id="p" d="M0 0 L10 1"/>)"));
  for (const char* n : {"-1", "13", "two"}) {
    const Result result = Run({"in.svg", "-o", "out.svg", "--precision", n});
    EXPECT_EQ(result.status, 2) << n;
    EXPECT_NE(result.err.find("--precision"), std::string::npos) << result.err;
  }
}

}  // namespace
}  // namespace tidyline_cli_test
