/*
 * Parks started requests in m_running until their abort hook or CancelAll takes them out; the
 * destructor cancels too, so no hook is left pointing at a dead client.
 */
#include "engine/net/HttpClientOffline.h"

#include <utility>

namespace engine {

HttpClientOffline::~HttpClientOffline() {
    CancelAll();
}

std::shared_ptr<HttpRequest> HttpClientOffline::Get(const std::string& url) {
    return Hold(Start("GET", url));
}

std::shared_ptr<HttpRequest> HttpClientOffline::Post(const std::string& url, const HttpForm&) {
    return Hold(Start("POST", url));
}

std::shared_ptr<HttpRequest> HttpClientOffline::Hold(std::shared_ptr<HttpRequest> request) {
    m_running.push_back(request);
    std::weak_ptr<HttpRequest> weak = request;
    // A weak pointer, since a shared one would make the request own itself through its hook.
    request->SetAbortHook([this, weak] { std::erase(m_running, weak.lock()); });
    return request;
}

void HttpClientOffline::CancelAll() {
    auto running = std::exchange(m_running, {});
    for (auto& r : running) {
        r->SetAbortHook(nullptr);
        r->Fail("cancelled");
    }
}

} // namespace engine
