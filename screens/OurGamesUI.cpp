#include "screens/OurGamesUI.h"

#include "engine/core/Trace.h"

void OurGamesUI::ShowOurGamesUI() {
    engine::Trace::Emit("panel", {{"name", "ourgames"}, {"shown", true}});
}
