#pragma once
// The frame loop of a windowed game: calls `frame` with the seconds since the previous call, once
// per shown frame, until it returns false.
// Desktop: paced to 60 frames a second by the steady clock (vsync may be off), and returns when
// `frame` says stop. Browser: the page's animation frames drive it (emscripten_set_main_loop);
// the call never returns to its caller, since the page goes on running, and after `frame` says
// stop no frame is drawn again and the page's Module.onGameQuit() is called (the shell's
// goodbye screen).
#include <functional>

namespace engine {

void RunFrameLoop(std::function<bool(float seconds)> frame);

} // namespace engine
