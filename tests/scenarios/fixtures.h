// The documents the scenarios straighten. Each is built in the host's
// document model from fixed coordinates, so every build starts from the same
// bits. Their chords stay well away from the 22.5-degree sector boundaries,
// so that a snap decision never hangs on the last bit of an angle.
#pragma once
#include <string>
#include <vector>

namespace scenarios {

struct Fixture {
  std::string name;
  void (*build)();  // builds the document into a fresh, empty one
};

/// A skewed box; a zigzag; a tilted frame in a compound path inside a group,
/// with art beside it that is not selected or is no path.
const std::vector<Fixture>& Fixtures();

/// Empties the document and builds `fixture` into it.
void BuildFixture(const Fixture& fixture);

/// A document whose only path is not selected.
void BuildUnselectedDocument();

}  // namespace scenarios
