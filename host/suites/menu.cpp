#include "host/suites/tables.h"

namespace host {

const tl::MenuSuite kMenuTable{};

}  // namespace host
