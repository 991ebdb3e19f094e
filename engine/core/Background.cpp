/*
 * Hands the task to std::async, whose future waits for it on destruction, or runs it inline in the
 * browser.
 */
#include "engine/core/Background.h"

#include <utility>

namespace engine {

std::future<void> RunInBackground(std::function<void()> task) {
#ifdef __EMSCRIPTEN__
    std::promise<void> done;
    task();
    done.set_value();
    return done.get_future();
#else
    return std::async(std::launch::async, std::move(task));
#endif
}

} // namespace engine
