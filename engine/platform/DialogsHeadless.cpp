#include "engine/platform/DialogsHeadless.h"

namespace engine {

// Nothing to draw: the open box lives in the facade's list until a script answers it.
void DialogsHeadless::Present(DialogBox) {}

} // namespace engine
