// Suites the plug-in holds for the whole of every message but never calls:
// SP Access, AI Real Bezier, AI Path Style, AI Document View and AI Runtime.
// Their operations are not part of this interface; the tables only have to exist.
#pragma once

namespace tl {

struct HeldSuite {
  void (*reserved[1])();
};

}  // namespace tl
