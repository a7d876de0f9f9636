#include "host/suites/tables.h"

namespace host {

const tl::BasicSuite kBasicTable{};

}  // namespace host
