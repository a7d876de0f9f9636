#include "host/suites/tables.h"

namespace host {

const tl::ArtSuite kArtTable{};

}  // namespace host
