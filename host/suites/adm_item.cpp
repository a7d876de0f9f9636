#include "host/suites/tables.h"

namespace host {

const tl::AdmItemSuite kAdmItemTable{};

}  // namespace host
