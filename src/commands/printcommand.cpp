#include "printcommand.h"

namespace velmora {

// Printing is not built yet: the entry does nothing.
void PrintCommand::run(CommonDialog &, QWidget *) {}

} // namespace velmora
