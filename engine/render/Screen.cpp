/*
 * Writes the chosen size into the current App's screen state, then traces it; the full-screen flag
 * has no effect.
 */
#include "engine/render/Screen.h"

#include "engine/core/Trace.h"

namespace engine {

void Screen::SetResolution(int w, int h, bool /*fullScreen*/) {
    ScreenState& s = App::Current().ScreenSize();
    s.renderW = w;
    s.renderH = h;
    Trace::Emit("resolution", {{"w", w}, {"h", h}});
}

} // namespace engine
