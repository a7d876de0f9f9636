#include "host/suites/tables.h"

namespace host {

const tl::UserSuite kUserTable{};

}  // namespace host
