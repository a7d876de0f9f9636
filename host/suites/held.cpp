#include "host/suites/tables.h"

namespace host {

const tl::HeldSuite kHeldTable{};

}  // namespace host
