#include "helpcommand.h"

namespace velmora {

// The help finder is not built yet: the entry does nothing.
void HelpCommand::run(CommonDialog &) {}

} // namespace velmora
