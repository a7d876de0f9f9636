#include "host/suites/tables.h"

namespace host {

const tl::RealMathSuite kRealMathTable{};

}  // namespace host
