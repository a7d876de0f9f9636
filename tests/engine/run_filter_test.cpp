// RunFilter against our host: what each mode does to a selection and how it
// tags it, the selection and the last mode, and a host failure at every
// failable call of a run.
#include "engine/run_filter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/suites.h"
#include "engine/dominant_axis.h"
#include "host/core/trace.h"
#include "host/document/document.h"
#include "host/suites/md_memory.h"
#include "host/suites/tables.h"
#include "host/suites/user.h"
#include "tests/engine/engine_host.h"

namespace enginetest {
namespace {

using tidyline::RunFilter;

// Message wraps a mode in a host memory handle as the message's parameters block. StrayHandles
// then reports every live handle except that block, so a test can check that a run left nothing
// behind.
class RunFilterTest : public EngineHostTest {
 protected:
  // The "AI Go" message, carrying a parameters block with `mode`.
  tl::HostMessage* Message(tidyline::SnapMode mode) {
    // Each call allocates a fresh block sized for one SnapMode and copies the mode in through the
    // handle's master pointer.
    parameters_ = host::NewMemoryHandle(sizeof(tidyline::SnapMode));
    std::memcpy(*parameters_, &mode, sizeof mode);
    message_ = tl::HostMessage{};
    message_.parameters = parameters_;
    return &message_;
  }

  // Handles alive other than the parameters block.
  std::vector<tl::MemoryHandle> StrayHandles() const {
    std::vector<tl::MemoryHandle> stray;
    for (tl::MemoryHandle handle : host::LiveHandles())
      if (handle != parameters_) stray.push_back(handle);
    return stray;
  }

  tl::MemoryHandle parameters_ = nullptr;
  tl::HostMessage message_{};
};

std::string AxisTag(tl::ArtHandle art) {
  const std::optional<host::ArtTag> tag = host::FindArtTag(art, tl::kAxisTagName);
  if (!tag) return "<none>";
  return std::string(tag->type) + ":" + std::string(tag->value);
}

// Snapping pairs (0,0)-(100,3) and (98,53)-(-2,50) as horizontal, giving y = 1.5 and 51.5, and the
// other two sides as vertical, giving x = 99 and -1. Every midpoint is exact in float, so the
// tests compare with ==.
const std::vector<tl::RealPoint> kWobblyRectangle{{0, 0}, {100, 3}, {98, 53}, {-2, 50}};
// The same rectangle straightened on the page's axes.
const std::vector<tl::RealPoint> kStraightRectangle{{-1, 1.5f}, {99, 1.5f}, {99, 51.5f}, {-1, 51.5f}};

// Rotates each point about the pivot by the usual formula in double, with acos(-1) as π, and
// rounds only the result to float.
std::vector<tl::RealPoint> Turned(const std::vector<tl::RealPoint>& points, double degrees,
                                  tl::RealPoint pivot) {
  const double r = degrees * std::acos(-1.0) / 180.0;
  std::vector<tl::RealPoint> out;
  for (const tl::RealPoint& p : points) {
    const double x = p.x - pivot.x, y = p.y - pivot.y;
    out.push_back({static_cast<float>(pivot.x + x * std::cos(r) - y * std::sin(r)),
                   static_cast<float>(pivot.y + x * std::sin(r) + y * std::cos(r))});
  }
  return out;
}

::testing::AssertionResult AllNear(const std::vector<tl::RealPoint>& actual,
                                   const std::vector<tl::RealPoint>& expected, float tolerance) {
  if (actual.size() != expected.size()) return ::testing::AssertionFailure() << "different anchor counts";
  for (std::size_t k = 0; k < actual.size(); ++k)
    if (!(std::abs(actual[k].x - expected[k].x) <= tolerance &&
          std::abs(actual[k].y - expected[k].y) <= tolerance))
      return ::testing::AssertionFailure()
             << "anchor " << k << " is (" << actual[k].x << ", " << actual[k].y << "), expected ("
             << expected[k].x << ", " << expected[k].y << ")";
  return ::testing::AssertionSuccess();
}

// Largest distance, in degrees, of a side's direction from the axis pair at `axis`.
double WorstSideOffAxis(const std::vector<tl::RealPoint>& anchors, double axis) {
  // Side k runs from anchor k to anchor k + 1, wrapping so that the closing side counts.
  // std::remainder folds each direction into [-45, 45] about the nearer of axis and axis + 90, so
  // a side at 120 degrees is 0 off an axis at 30.
  double worst = 0;
  for (std::size_t k = 0; k < anchors.size(); ++k) {
    const tl::RealPoint& a = anchors[k];
    const tl::RealPoint& b = anchors[(k + 1) % anchors.size()];
    const double d =
        std::atan2(static_cast<double>(b.y) - a.y, static_cast<double>(b.x) - a.x) * 180.0 / std::acos(-1.0);
    const double off = std::remainder(d - axis, 90.0);
    worst = std::max(worst, std::abs(off));
  }
  return worst;
}

// Only mode 4 leaves the anchors alone; mode 1 and the unknown values 0, 5 and -3 snap on the
// page's axes. Every mode collapses the direction points, tags the path with angle zero and is
// stored in lastMode_, which the run takes by reference.
TEST_F(RunFilterTest, PageAxisModesSnapAndTagZero) {
  // Modes 1 and 4 and every value the run does not know.
  const struct {
    tidyline::SnapMode mode;
    bool snaps;
  } cases[] = {{1, true}, {4, false}, {0, true}, {5, true}, {-3, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    host::ResetDocument();
    tl::ArtHandle path = MakePath(kWobblyRectangle, true);
    ASSERT_EQ(RunFilter(Message(c.mode), lastMode_), tl::kNoError);
    EXPECT_EQ(Anchors(path), c.snaps ? kStraightRectangle : kWobblyRectangle);
    EXPECT_TRUE(AllCollapsed(path));
    EXPECT_EQ(AxisTag(path), "string:0.0000");
    EXPECT_EQ(lastMode_, c.mode);
  }
}

// The wobbly rectangle turned 30 degrees about (40, 20) must come out as the straight rectangle
// turned the same way, with sides within 0.001 degrees of 30 or 120. The tag is the angle in
// radians, π/6 ≈ 0.5236.
TEST_F(RunFilterTest, ConstrainAngleModeStraightensInTheTurnedFrame) {
  SetConstrainAngle(30.0);
  const tl::RealPoint turnedAbout{40, 20};
  tl::ArtHandle path = MakePath(Turned(kWobblyRectangle, 30.0, turnedAbout), true);
  ASSERT_EQ(RunFilter(Message(2), lastMode_), tl::kNoError);
  EXPECT_TRUE(AllNear(Anchors(path), Turned(kStraightRectangle, 30.0, turnedAbout), 2e-3f));
  EXPECT_LT(WorstSideOffAxis(Anchors(path), 30.0), 1e-3);
  EXPECT_TRUE(AllCollapsed(path));
  EXPECT_EQ(AxisTag(path), "string:0.5236");
}

// None of NaN, infinity, 1e300 or -1e39 (below -FLT_MAX) is a finite float angle. Each must make
// mode 2 fall back to the page's axes, giving the exact straight rectangle and a zero tag.
TEST_F(RunFilterTest, AConstrainAngleThatIsNoSingleFloatAngleLeavesThePageAxes) {
  // A damaged preference must not turn every selected point into NaN.
  for (double angle :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300, -1e39}) {
    SCOPED_TRACE(::testing::Message() << "constrain angle " << angle);
    host::ResetDocument();
    SetConstrainAngle(angle);
    tl::ArtHandle path = MakePath(kWobblyRectangle, true);
    ASSERT_EQ(RunFilter(Message(2), lastMode_), tl::kNoError);
    EXPECT_EQ(Anchors(path), kStraightRectangle);
    EXPECT_EQ(AxisTag(path), "string:0.0000");
  }
}

// Both paths are turned 17 degrees, so the estimate should land near 17. It is computed first over
// the same two paths, so the run can be checked against the axis it will itself find.
TEST_F(RunFilterTest, DominantAxisModeStraightensAlongTheEstimatedAxis) {
  tl::ArtHandle path = MakePath(Turned(kWobblyRectangle, 17.0, {50, 25}), true);
  tl::ArtHandle other = MakePath(Turned({{0, 0}, {80, 2}, {81, 40}}, 17.0, {0, 0}), false);
  // The axis the run will find, estimated beforehand over the same selection.
  tl::MemoryHandle list = host::NewMemoryHandle(2 * sizeof(tl::ArtHandle));
  const tl::ArtHandle both[2] = {path, other};
  std::memcpy(*list, both, sizeof both);
  float axis = 0;
  // The cast gives the list the layout a matching query returns: a host handle holding an array of
  // ArtHandle.
  ASSERT_EQ(tidyline::EstimateDominantAxis(reinterpret_cast<tl::ArtHandle**>(list), 2, axis), tl::kNoError);
  ASSERT_GT(axis, 17.0f);
  ASSERT_LT(axis, 20.0f);

  ASSERT_EQ(RunFilter(Message(3), lastMode_), tl::kNoError);
  EXPECT_LT(WorstSideOffAxis(Anchors(path), axis), 1e-3);
  // The expected tag is the axis converted to radians by the host's real-math table and formatted
  // by the host to four places, so both sides round the same way.
  const std::string expected = "string:" + host::FormatNumber(host::kRealMathTable.DegreesToRadians(axis), 4);
  EXPECT_EQ(AxisTag(path), expected);
  EXPECT_EQ(AxisTag(other), expected);
  EXPECT_EQ(lastMode_, 3);
}

// Only an unselected path exists. The run answers kNoSelection, moves and tags nothing, keeps
// lastMode_ at 4, and still disposes of the empty match list once.
TEST_F(RunFilterTest, EmptySelectionAnswersNoSelectionAndKeepsTheLastMode) {
  lastMode_ = 4;
  tl::ArtHandle unselected = MakePath(kWobblyRectangle, true, false);
  host::SwitchInstrumentsOn();
  EXPECT_EQ(RunFilter(Message(2), lastMode_), tl::kNoSelection);
  EXPECT_EQ(lastMode_, 4);
  EXPECT_EQ(Anchors(unselected), kWobblyRectangle);
  EXPECT_EQ(AxisTag(unselected), "<none>");
  EXPECT_EQ(host::CallCount(host::Suite::kMdMemory, 1), 1);
  EXPECT_TRUE(StrayHandles().empty()) << "the empty match list was not disposed of";
}

// A selected path with one segment and one with none are skipped under mode 3. The single segment
// keeps its direction point (2, 7) and neither path gets a tag, yet the mode is still recorded.
TEST_F(RunFilterTest, PathsShorterThanTwoSegmentsAreLeftAloneButTheModeIsRecorded) {
  tl::ArtHandle single = host::AddPath(host::DocumentRoot(), std::vector{CurvedSegment(5, 5)});
  tl::ArtHandle none = host::AddPath(host::DocumentRoot());
  host::SetSelected(single, true);
  host::SetSelected(none, true);
  ASSERT_EQ(RunFilter(Message(3), lastMode_), tl::kNoError);
  EXPECT_EQ(host::PathSegments(single)[0].in, (tl::RealPoint{2, 7}));
  EXPECT_EQ(AxisTag(single), "<none>");
  EXPECT_EQ(AxisTag(none), "<none>");
  EXPECT_EQ(lastMode_, 3);
}

// A message with no parameters block runs lastMode_, here collapse-only: anchors stay, direction
// points collapse, and the mode is unchanged.
TEST_F(RunFilterTest, WithoutAParametersBlockTheLastModeRuns) {
  lastMode_ = tidyline::kModeCollapseOnly;
  tl::ArtHandle path = MakePath(kWobblyRectangle, true);
  tl::HostMessage message{};
  ASSERT_EQ(RunFilter(&message, lastMode_), tl::kNoError);
  EXPECT_EQ(Anchors(path), kWobblyRectangle) << "not collapse-only";
  EXPECT_TRUE(AllCollapsed(path));
  EXPECT_EQ(lastMode_, tidyline::kModeCollapseOnly);
}

// group holds compound and an unselected closed path. compound holds path-like art and a closed
// path turned 30 degrees. inner is a root path selected on its own.
TEST_F(RunFilterTest, SelectedPathsInsideContainersAreStraightenedAndNothingElse) {
  tl::ArtHandle root = host::DocumentRoot();
  tl::ArtHandle group = host::AddGroup(root);
  tl::ArtHandle compound = host::AddCompoundPath(group);
  tl::ArtHandle inner = MakePath(kWobblyRectangle, true, false);
  tl::ArtHandle pathLike = host::AddArt(compound, tl::kPathLikeArt);
  std::vector<tl::SegmentRecord> segments;
  for (const tl::RealPoint& p : kWobblyRectangle) segments.push_back(CurvedSegment(p.x, p.y));
  host::SetPathSegments(pathLike, segments);
  host::SetPathClosed(pathLike, true);
  std::vector<tl::SegmentRecord> turned;
  for (const tl::RealPoint& p : Turned(kWobblyRectangle, 30.0, {40, 20}))
    turned.push_back(CurvedSegment(p.x, p.y));
  tl::ArtHandle member = host::AddPath(compound, turned, true);
  tl::ArtHandle unselected = host::AddPath(group, segments, true);
  host::SelectTree(compound);
  host::SetSelected(inner, true);

  // Mode 2 at 30 degrees: the turned member straightens in the turned frame, and group, compound
  // and the unselected path get no tag.
  SetConstrainAngle(30.0);
  ASSERT_EQ(RunFilter(Message(2), lastMode_), tl::kNoError);
  // Path-like art is gathered as a path but never turned: it is snapped on the
  // page's axes and still tagged with the axis angle.
  EXPECT_EQ(Anchors(pathLike), kStraightRectangle);
  EXPECT_EQ(AxisTag(pathLike), "string:0.5236");
  EXPECT_LT(WorstSideOffAxis(Anchors(member), 30.0), 1e-3);
  EXPECT_EQ(AxisTag(member), "string:0.5236");
  EXPECT_EQ(AxisTag(inner), "string:0.5236");
  EXPECT_EQ(Anchors(unselected), kWobblyRectangle);
  EXPECT_EQ(AxisTag(unselected), "<none>");
  EXPECT_EQ(AxisTag(group), "<none>");
  EXPECT_EQ(AxisTag(compound), "<none>");
}

// At t = 1/2 the curve's y is (0 + 3·100 + 3·100 + 0) / 8 = 75. With the point (300, -25), the
// drawn box spans x 0..300 and y -25..75, centred on (150, 25); a box over the handles would put
// the centre at y 37.5.
TEST_F(RunFilterTest, PivotIsTheCentreOfTheDrawnCurvesNotOfTheirHandles) {
  // A hump from (0, 0) to (100, 0) whose handles reach y = 100 but whose curve
  // peaks at 75, and a point at (300, -25).
  tl::ArtHandle hump =
      host::AddPath(host::DocumentRoot(), std::vector{tl::SegmentRecord{{0, 0}, {0, 0}, {0, 100}, 0},
                                                      tl::SegmentRecord{{100, 0}, {100, 100}, {100, 0}, 0}});
  tl::ArtHandle point = host::AddPath(host::DocumentRoot(), std::vector{CurvedSegment(300, -25)});
  tl::MemoryHandle list = host::NewMemoryHandle(2 * sizeof(tl::ArtHandle));
  const tl::ArtHandle both[2] = {hump, point};
  std::memcpy(*list, both, sizeof both);
  tl::RealPoint pivot{};
  ASSERT_EQ(tidyline::SelectionCentre(reinterpret_cast<tl::ArtHandle**>(list), 2, &pivot), tl::kNoError);
  EXPECT_EQ(pivot, (tl::RealPoint{150, 25}));
}

// ---- A host failure at every failable call ---------------------------------------

// A selection that exercises every kind of call: a closed path, an open one
// inside a group, a path too short to straighten, path-like art, and an
// unselected path.
void BuildSweepDocument() {
  // The root path from MakePath is selected by default. Of the group's three paths, the last is
  // never selected.
  tl::ArtHandle root = host::DocumentRoot();
  MakePath({{0, 0}, {100, 3}, {98, 53}, {-2, 50}}, true);
  tl::ArtHandle group = host::AddGroup(root);
  tl::ArtHandle open =
      host::AddPath(group, std::vector{CurvedSegment(10, 10), CurvedSegment(60, 12), CurvedSegment(61, 70)});
  tl::ArtHandle shortPath = host::AddPath(group, std::vector{CurvedSegment(5, 5)});
  host::AddPath(group, std::vector{CurvedSegment(1, 1), CurvedSegment(2, 9)});
  tl::ArtHandle pathLike = host::AddArt(root, tl::kPathLikeArt);
  host::SetPathSegments(pathLike, std::vector{CurvedSegment(0, 0), CurvedSegment(30, 1)});
  for (tl::ArtHandle art : {open, shortPath, pathLike}) host::SetSelected(art, true);
}

bool IsCall(const host::CallRecord& call, host::Suite suite, int slot) {
  return call.suite == suite && call.slot == slot;
}

// Ordinals (1-based, among failable calls) of the calls the estimation makes
// in a clean run of mode 3: from the first closed-flag query up to the run's
// own closed-flag query of the same path.
std::vector<int> EstimationCalls(const std::vector<host::CallRecord>& log) {
  // Numbers failable calls from 1. Collecting starts at the first slot-6 path call and stops at
  // the next slot-6 call on the same path, which is left out. The path is the argument text before
  // the first comma.
  std::vector<int> ordinals;
  int ordinal = 0;
  std::string firstPath;
  bool inside = false;
  for (const host::CallRecord& call : log) {
    if (!call.failable) continue;
    ++ordinal;
    if (IsCall(call, host::Suite::kPath, 6)) {
      const std::string path = call.args.substr(0, call.args.find(','));
      if (firstPath.empty()) {
        firstPath = path;
        inside = true;
      } else if (path == firstPath) {
        break;
      }
    }
    if (inside) ordinals.push_back(ordinal);
  }
  return ordinals;
}

// For each mode, a clean run counts the failable calls. Then each call is failed in turn on a
// rebuilt document, and the outcome is checked according to which call failed.
TEST_F(RunFilterTest, AFailureAtAnyHostCallEndsTheRunWithItsCodeAndDisposesOfTheListOnce) {
  const tl::ResultCode injected = tl::FourChar("Inj!");
  // 9 is none of the modes swept, so lastMode_ shows whether the run recorded anything.
  constexpr tidyline::SnapMode kUnsetMode = 9;
  SetConstrainAngle(30.0);
  for (tidyline::SnapMode mode : {1, 2, 3, 4}) {
    host::ResetDocument();
    host::ResetInstruments();
    BuildSweepDocument();
    host::SwitchInstrumentsOn();
    ASSERT_EQ(RunFilter(Message(mode), lastMode_), tl::kNoError);
    const int calls = host::FailableCallCount();
    const std::vector<int> estimation = mode == 3 ? EstimationCalls(host::CallLog()) : std::vector<int>{};
    ASSERT_TRUE(mode != 3 || !estimation.empty());

    for (int nth = 1; nth <= calls; ++nth) {
      host::ResetDocument();
      host::ResetInstruments();
      // Handles are reset before Message allocates the new parameters block, so StrayHandles sees
      // only this run's allocations.
      host::ResetMemoryHandles();
      BuildSweepDocument();
      lastMode_ = kUnsetMode;
      tl::HostMessage* message = Message(mode);
      host::FailNthCall(nth, injected);
      const tl::ResultCode result = RunFilter(message, lastMode_);

      const std::vector<host::CallRecord>& log = host::CallLog();
      std::size_t failed = 0;
      while (failed < log.size() && log[failed].result == tl::kNoError) ++failed;
      ASSERT_LT(failed, log.size()) << "mode " << mode << ": fault " << nth << " never fired";
      const host::CallRecord& call = log[failed];
      SCOPED_TRACE("mode " + std::to_string(mode) + ", failing " + host::FormatCall(call));

      const int disposals = host::CallCount(host::Suite::kMdMemory, 1);
      // A failed matching query ends the run before any list exists: no disposal happens and no
      // mode is recorded.
      if (IsCall(call, host::Suite::kMatchingArt, 1)) {
        EXPECT_EQ(result, injected);
        EXPECT_EQ(disposals, 0);
        EXPECT_EQ(lastMode_, kUnsetMode);
      } else if (IsCall(call, host::Suite::kMdMemory, 1)) {
        // The host refused the disposal; the run had nothing more to do.
        EXPECT_EQ(result, tl::kNoError);
        EXPECT_EQ(disposals, 1);
      } else if (IsCall(call, host::Suite::kUser, 4) ||
                 std::find(estimation.begin(), estimation.end(), nth) != estimation.end()) {
        // Codes the run does not examine: it carries on.
        EXPECT_EQ(result, tl::kNoError);
        // Finishing normally means one disposal and a recorded mode. After a failed estimation
        // call in mode 3, the run goes on with the page's axes.
        EXPECT_EQ(disposals, 1);
        EXPECT_TRUE(StrayHandles().empty());
        EXPECT_EQ(lastMode_, mode);
      } else {
        EXPECT_EQ(result, injected);
        EXPECT_EQ(disposals, 1);
        EXPECT_TRUE(StrayHandles().empty());
        // Nothing after the failure but the disposal.
        ASSERT_EQ(log.size(), failed + 2);
        EXPECT_TRUE(IsCall(log.back(), host::Suite::kMdMemory, 1));
        EXPECT_EQ(lastMode_, mode);
      }
    }
  }
}

// A matching-art query that fails yet hands back the list it made.
constexpr tl::ResultCode kQueryFailed = tl::FourChar("Qry!");
// Set by FailingWithAList, so the test can check that this exact handle was disposed of once.
tl::MemoryHandle gListHandedBack = nullptr;

// Lets the host's own query build its list, keeps that handle, then reports failure, so the run
// receives both a list and an error code.
tl::ResultCode FailingWithAList(const tl::MatchSpec* specs, std::int16_t specCount, tl::ArtHandle*** matches,
                                std::int32_t* count) {
  host::kMatchingArtTable.GetMatchingArt(specs, specCount, matches, count);
  gListHandedBack = reinterpret_cast<tl::MemoryHandle>(*matches);
  return kQueryFailed;
}

// The run's matching-art slot is pointed at a copy of the host table with the failing query. The
// run must return that code, dispose of the list exactly once, and neither move anything nor
// record the mode.
TEST_F(RunFilterTest, AListHandedBackWithAFailedQueryIsDisposedOf) {
  tl::MatchingArtSuite failing = host::kMatchingArtTable;
  failing.GetMatchingArt = FailingWithAList;
  tidyline::gSuiteSlots[tidyline::kRowMatchingArt] = &failing;
  const tl::ArtHandle path = MakePath(kWobblyRectangle, true);
  lastMode_ = tidyline::kModeCollapseOnly;

  EXPECT_EQ(RunFilter(Message(1), lastMode_), kQueryFailed);
  ASSERT_NE(gListHandedBack, nullptr);
  EXPECT_EQ(host::DisposalCount(gListHandedBack), 1);
  EXPECT_TRUE(StrayHandles().empty());
  EXPECT_EQ(Anchors(path), kWobblyRectangle);
  EXPECT_EQ(lastMode_, tidyline::kModeCollapseOnly) << "nothing was gathered";
}

TEST_F(RunFilterTest, WhenTheEstimationFailsTheRunUsesThePageAxes) {
  tl::ArtHandle path = MakePath(kWobblyRectangle, true);
  // The second read belongs to the estimation. When it fails, the run goes on with the page's
  // axes, tagging zero and snapping to within 1e-4.
  host::FailCall(host::Suite::kPath, 2, 2, tl::FourChar("Est!"));  // a read of the estimation
  ASSERT_EQ(RunFilter(Message(3), lastMode_), tl::kNoError);
  EXPECT_EQ(AxisTag(path), "string:0.0000");
  EXPECT_TRUE(AllNear(Anchors(path), kStraightRectangle, 1e-4f));
}

}  // namespace
}  // namespace enginetest
