#include "host/suites/tables.h"

namespace host {

const tl::FilterSuite kFilterTable{};

}  // namespace host
