#include "host/suites/tables.h"

namespace host {

const tl::AdmDialogSuite kAdmDialogTable{};

}  // namespace host
