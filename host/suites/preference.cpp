#include "host/suites/tables.h"

namespace host {

const tl::PreferenceSuite kPreferenceTable{};

}  // namespace host
