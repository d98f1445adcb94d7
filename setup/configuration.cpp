#include "setup/configuration.h"

#include "console/console.h"

namespace setup {

void RunConfiguration() {}

}  // namespace setup
