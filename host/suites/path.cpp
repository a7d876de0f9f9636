#include "host/suites/tables.h"

namespace host {

const tl::PathSuite kPathTable{};

}  // namespace host
