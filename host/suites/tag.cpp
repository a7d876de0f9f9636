#include "host/suites/tables.h"

namespace host {

const tl::TagSuite kTagTable{};

}  // namespace host
