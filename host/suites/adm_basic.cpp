#include "host/suites/tables.h"

namespace host {

const tl::AdmBasicSuite kAdmBasicTable{};

}  // namespace host
