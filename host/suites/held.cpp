// SP Access, AI Real Bezier, AI Path Style, AI Document View and AI Runtime:
// the plug-in holds them for every message and calls none of their
// operations, so one empty table serves all five.
#include "host/suites/tables.h"

namespace host {

const tl::HeldSuite kHeldTable{};

}  // namespace host
