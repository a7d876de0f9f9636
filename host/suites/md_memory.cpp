#include "host/suites/tables.h"

namespace host {

const tl::MdMemorySuite kMdMemoryTable{};

}  // namespace host
