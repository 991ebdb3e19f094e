#pragma once
// Work that may leave the main thread: small file writes and the like, which must never hold up a
// frame. Where the platform has threads (desktop, phone) the task runs on a thread of its own; in
// the browser page, which has one thread only, it runs at once on the caller's thread. Either way
// the returned future is ready when the task has finished.
#include <functional>
#include <future>

namespace engine {

std::future<void> RunInBackground(std::function<void()> task);

} // namespace engine
