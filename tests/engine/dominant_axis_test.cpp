// EstimateDominantAxis against our host: one open path of four chords whose
// heaviest bin decides the axis, then a table of
// small selections whose winning bin follows from the binning rules.
#include "engine/dominant_axis.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/suites.h"
#include "host/core/trace.h"
#include "host/document/document.h"
#include "host/suites/md_memory.h"
#include "host/suites/tables.h"
#include "tests/engine/engine_host.h"

namespace enginetest {
namespace {

using tidyline::EstimateDominantAxis;

struct PathSpec {
  std::vector<tl::RealPoint> anchors;
  bool closed = false;
};

// One chord as an open path of two anchors from the origin, in a direction
// the host measures as exactly `degrees` where it can.
PathSpec Chord(float degrees, double length) {
  return {{{0, 0}, PointAtDirection(degrees, length, false)}, false};
}

// As Chord, where the case rests on the exact value.
PathSpec ExactChord(float degrees, double length) {
  return {{{0, 0}, PointAtDirection(degrees, length)}, false};
}

// The selection list as the run hands it over: a memory handle to an array.
tl::ArtHandle** SelectionList(const std::vector<tl::ArtHandle>& paths) {
  tl::MemoryHandle handle =
      host::NewMemoryHandle(static_cast<std::int32_t>(paths.size() * sizeof(tl::ArtHandle)));
  if (!paths.empty()) std::memcpy(*handle, paths.data(), paths.size() * sizeof(tl::ArtHandle));
  return reinterpret_cast<tl::ArtHandle**>(handle);
}

constexpr float kUnwritten = 1234.5f;

tl::ResultCode Estimate(const std::vector<PathSpec>& specs, float* degrees) {
  std::vector<tl::ArtHandle> paths;
  for (const PathSpec& shape : specs) paths.push_back(MakePath(shape.anchors, shape.closed));
  *degrees = kUnwritten;
  return EstimateDominantAxis(SelectionList(paths), static_cast<std::int32_t>(paths.size()), *degrees);
}

class DominantAxisTest : public EngineHostTest {};

TEST_F(DominantAxisTest, AFourChordPathGivesTheMeanOfItsHeaviestBin) {
  float degrees = 0;
  ASSERT_EQ(Estimate({{{{0, 0}, {100, 3}, {98, 53}, {60, 40}, {61, 80}}, false}}, &degrees), tl::kNoError);
  EXPECT_NEAR(degrees, 0.8590f, 5e-5f);
}

struct AxisCase {
  const char* name;
  std::vector<PathSpec> paths;
  float expected;
};

TEST_F(DominantAxisTest, BinningRules) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const AxisCase cases[] = {
      {"paths shorter than two segments give nothing", {{{{5, 5}}, false}, {{}, true}}, 0.0f},
      {"coincident anchors give nothing", {{{{5, 5}, {5, 5}, {5, 5}}, true}}, 0.0f},
      {"closed rectangle: the closing chord opens the bin at 90",
       {{{{0, 0}, {100, 0}, {100, 50}, {0, 50}}, true}},
       90.0f},
      {"open corner: 90 meets the bin at 0 and is pulled down",
       {{{{0, 0}, {100, 0}, {100, -50}}, false}},
       0.0f},
      {"closed two segments: the chord there and back", {{{{0, 0}, {100, 0}}, true}}, 90.0f},
      {"open two segments: one chord", {{{{0, 0}, {100, 0}}, false}}, 0.0f},
      {"a bin at 2 joined by 87 ends at -0.5", {Chord(2.0f, 100), Chord(87.0f, 100)}, -0.5f},
      {"88 and a later 1 stay apart; the first bin wins the tie",
       {Chord(88.0f, 100), Chord(1.0f, 100)},
       88.0f},
      {"10 takes 4.1", {Chord(10.0f, 100), Chord(4.1f, 100)}, 7.05f},
      {"10 does not take 3.9", {Chord(10.0f, 100), Chord(3.9f, 100)}, 10.0f},
      {"10 takes 15.9", {Chord(10.0f, 100), Chord(15.9f, 100)}, 12.95f},
      {"10 does not take 16", {ExactChord(10.0f, 100), ExactChord(16.0f, 100)}, 10.0f},
      {"the heavier bin wins, not the fuller one",
       {Chord(30.0f, 100), Chord(31.0f, 100), Chord(60.0f, 250)},
       60.0f},
      {"a chord shorter than 0.5 weighs nothing but moves the mean",
       {Chord(20.0f, 0.3), Chord(24.0f, 100)},
       22.0f},
      {"only chords shorter than 0.5: no winner", {Chord(20.0f, 0.3), Chord(60.0f, 0.4)}, 0.0f},
      {"a length of exactly 0.5 weighs 1", {Chord(10.0f, 0.4), {{{0, 0}, {0.3f, 0.4f}}, false}}, 53.130102f},
      {"half lengths round away from zero", {{{{0, 0}, {1.5f, 2.0f}}, false}, Chord(10.0f, 3.4)}, 53.130102f},
      {"a ninth direction finds no bin and is dropped",
       {Chord(10, 100), Chord(20, 100), Chord(30, 100), Chord(40, 100), Chord(50, 100), Chord(60, 100),
        Chord(70, 100), Chord(80, 100), Chord(0, 1000)},
       10.0f},
      {"chords of all paths vote into one table",
       {{{{0, 0}, {100, 2}}, false}, {{{0, 0}, {50, 40}}, false}, {{{7, 7}, {7, 107}}, false}},
       0.5729387f},
      {"a chord longer than 32767 weighs 32767", {Chord(10.0f, 40000), Chord(30.0f, 32000)}, 10.0f},
      {"a saturated chord still loses to more weight",
       {Chord(10.0f, 40000), Chord(30.0f, 16500), Chord(30.0f, 16500)},
       30.0f},
      {"chords with an end that is not finite are skipped",
       {Chord(30.0f, 100), {{{0, 0}, {inf, 0}, {nan, 5}, {1, nan}, {-inf, inf}, {3, 3}}, false}},
       30.0f},
  };
  for (const AxisCase& c : cases) {
    SCOPED_TRACE(c.name);
    host::ResetDocument();
    host::ResetMemoryHandles();
    float degrees = 0;
    ASSERT_EQ(Estimate(c.paths, &degrees), tl::kNoError);
    EXPECT_NEAR(degrees, c.expected, 2e-4f);
  }
}

// A host whose directions lie whole turns away from those of ours.
float gExtraTurns = 0;
float TurnedDegrees(float radians) { return host::kRealMathTable.RadiansToDegrees(radians) + gExtraTurns * 360.0f; }

TEST_F(DominantAxisTest, DirectionsWholeTurnsAwayFoldAsTheUsualOnes) {
  tl::RealMathSuite turning = host::kRealMathTable;
  turning.RadiansToDegrees = TurnedDegrees;
  tidyline::gSuiteSlots[tidyline::kRowRealMath] = &turning;
  for (const float turns : {-3.0f, -2.0f, 1.0f, 2.0f, 5.0f}) {
    SCOPED_TRACE(turns);
    gExtraTurns = turns;
    host::ResetDocument();
    host::ResetMemoryHandles();
    float degrees = 0;
    ASSERT_EQ(Estimate({{{{0, 0}, {100, 3}, {98, 53}, {60, 40}, {61, 80}}, false}}, &degrees), tl::kNoError);
    // As for the four-chord path unturned, within the rounding of the larger numbers.
    EXPECT_NEAR(degrees, 0.8590f, 5e-4f);
  }
}

// A host that answers one direction, whatever the chord.
float gAnsweredDegrees = 0;
float AnsweredDegrees(float) { return gAnsweredDegrees; }

TEST_F(DominantAxisTest, ADirectionFoldsIntoAQuarterTurnExactly) {
  tl::RealMathSuite answering = host::kRealMathTable;
  answering.RadiansToDegrees = AnsweredDegrees;
  tidyline::gSuiteSlots[tidyline::kRowRealMath] = &answering;
  const struct {
    float answered;
    float folded;
  } cases[] = {
      {0.0f, 0.0f},
      {90.0f, 90.0f},  // nothing comes off at 90
      {std::nextafter(90.0f, 100.0f), std::nextafter(90.0f, 100.0f) - 90.0f},
      {179.99998f, 179.99998f - 90.0f},
      {180.0f, 90.0f},  // whole quarter turns leave 90, not 0
      {std::nextafter(180.0f, 200.0f), std::nextafter(180.0f, 200.0f) - 180.0f},
      {269.99997f, 269.99997f - 180.0f},
      {270.0f, 90.0f},
      {std::nextafter(270.0f, 300.0f), std::nextafter(270.0f, 300.0f) - 270.0f},
      {std::nextafter(360.0f, 0.0f), std::nextafter(360.0f, 0.0f) - 270.0f},
      {360.0f, 90.0f},
      // Beyond one turn, as only another host answers.
      {360.03125f, 0.03125f},
      {500.5f, 50.5f},
      {1e6f, 10.0f},     // 11111 quarter turns and 10 degrees
      {3e38f, 62.0f},    // the float nearest 3e38 is 62 past a whole number of quarter turns
      // Below zero a whole turn comes on first, in double precision, rounded once.
      {-90.0f, 90.0f},
      {-135.5f, 44.5f},
      {-1e-5f, 90.0f},   // 359.99999 rounds to 360
      {-400.0f, 50.0f},  // more than a turn below
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answered);
    gAnsweredDegrees = c.answered;
    host::ResetDocument();
    host::ResetMemoryHandles();
    float degrees = 0;
    ASSERT_EQ(Estimate({Chord(10.0f, 100)}, &degrees), tl::kNoError);
    EXPECT_EQ(degrees, c.folded);
  }
}

TEST_F(DominantAxisTest, ReadsEachAnchorOnceAndAClosedPathsStartOnceMore) {
  float degrees = 0;
  host::SwitchInstrumentsOn();
  ASSERT_EQ(Estimate({{{{0, 0}, {100, 0}, {100, 50}, {0, 50}}, true}, {{{0, 0}, {10, 1}, {11, 12}}, false}},
                     &degrees),
            tl::kNoError);
  EXPECT_EQ(host::CallCount(host::Suite::kPath, 2), 5 + 3);
  EXPECT_EQ(host::CallCount(host::Suite::kPath, 3), 0) << "the estimation changed the artwork";
}

TEST_F(DominantAxisTest, AHostErrorIsReturnedAndTheResultLeftUnwritten) {
  const tl::ResultCode code = tl::FourChar("Oops");
  for (int slot : {6, 0, 2}) {
    SCOPED_TRACE("Path slot " + std::to_string(slot));
    host::ResetDocument();
    host::ResetInstruments();
    host::FailCall(host::Suite::kPath, slot, 1, code);
    float degrees = 0;
    EXPECT_EQ(Estimate({{{{0, 0}, {100, 3}, {98, 53}}, false}}, &degrees), code);
    EXPECT_EQ(degrees, kUnwritten);
  }
}

TEST_F(DominantAxisTest, ANullEntryEndsTheListWithoutAResult) {
  tl::ArtHandle first = MakePath({{0, 0}, {100, 3}}, false);
  tl::ArtHandle after = MakePath({{0, 0}, {3, 100}, {50, 100}}, false);
  host::SwitchInstrumentsOn();
  float degrees = kUnwritten;
  EXPECT_EQ(EstimateDominantAxis(SelectionList({first, nullptr, after}), 3, degrees), tl::kNoError);
  EXPECT_EQ(degrees, kUnwritten);
  EXPECT_EQ(host::CallCount(host::Suite::kPath, 2), 2) << "entries after the null one were read";
}

}  // namespace
}  // namespace enginetest
