#include "host/suites/tables.h"

namespace host {

const tl::BlocksSuite kBlocksTable{};

}  // namespace host
