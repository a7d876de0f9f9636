#include "tests/scenarios/fixtures.h"

#include <initializer_list>
#include <vector>

#include "host/document/document.h"

namespace scenarios {

namespace {

constexpr std::uint32_t kFlags = 0x00C0FFEEu;  // host bookkeeping the run must keep

// A segment whose direction points stand off its anchor, so a collapse shows.
tl::SegmentRecord Curved(float x, float y) { return {{x, y}, {x - 4.5f, y + 3.25f}, {x + 4.5f, y - 3.25f}, kFlags}; }

std::vector<tl::SegmentRecord> Segments(std::initializer_list<tl::RealPoint> anchors) {
  std::vector<tl::SegmentRecord> segments;
  for (const tl::RealPoint& p : anchors) segments.push_back(Curved(p.x, p.y));
  return segments;
}

void SkewedBox() {
  const tl::ArtHandle path = host::AddPath(
      host::DocumentRoot(), Segments({{100.0f, 100.0f}, {300.5f, 104.25f}, {296.75f, 250.5f}, {98.125f, 247.0f}}),
      true);
  host::SetSelected(path, true);
}

void Zigzag() {
  const tl::ArtHandle path = host::AddPath(
      host::DocumentRoot(),
      Segments({{0.0f, 0.0f}, {120.0f, 30.5f}, {150.25f, 200.0f}, {260.0f, 181.75f}, {300.5f, 300.0f},
                {420.0f, 329.0f}}),
      false);
  host::SetSelected(path, true);
}

void TiltedFrame() {
  const tl::ArtHandle root = host::DocumentRoot();
  const tl::ArtHandle group = host::AddGroup(root);
  const tl::ArtHandle frame = host::AddCompoundPath(group);
  // Rectangles of 240 by 160 turned by 12 degrees and 150 by 60 turned by
  // 13 degrees, their corners written as the floats they round to (not
  // computed here, where two C libraries could round a cosine differently).
  host::AddPath(frame,
                Segments({{200.0f, 150.0f}, {434.75543212890625f, 199.8988037109375f},
                          {401.48956298828125f, 356.4024353027344f}, {166.734130859375f, 306.50360107421875f}}),
                true);
  host::AddPath(frame,
                Segments({{230.0f, 190.0f}, {376.155517578125f, 223.74266052246094f},
                          {362.658447265625f, 282.2048645019531f}, {216.5029296875f, 248.4622039794922f}}),
                true);
  // A tick mark off the frame's axes, in the same group.
  host::AddPath(group, Segments({{520.0f, 180.0f}, {560.0f, 230.0f}}), false);
  host::SelectTree(group);
  // Beside the selection: a path that is not selected and art that is no path.
  host::AddPath(root, Segments({{10.0f, 400.0f}, {80.0f, 410.0f}, {85.0f, 470.0f}}), false);
  host::SetSelected(host::AddArt(root, 7), true);
}

}  // namespace

const std::vector<Fixture>& Fixtures() {
  static const std::vector<Fixture> fixtures{
      {"skewed-box", SkewedBox}, {"zigzag", Zigzag}, {"tilted-frame", TiltedFrame}};
  return fixtures;
}

void BuildFixture(const Fixture& fixture) {
  host::ResetDocument();
  fixture.build();
}

void BuildUnselectedDocument() {
  host::ResetDocument();
  host::AddPath(host::DocumentRoot(), Segments({{10.0f, 10.0f}, {200.0f, 14.0f}, {190.0f, 120.0f}}), true);
}

}  // namespace scenarios
