#include "host/suites/tables.h"

namespace host {

const tl::MatchingArtSuite kMatchingArtTable{};

}  // namespace host
