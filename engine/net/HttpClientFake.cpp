/*
 * Stands in for the network: requests wait in a list until the caller answers or fails them by
 * URL, or a prepared response does so at once. Ending a request first takes it off the running
 * list, then completes or fails it. Polling plays no part in the code here.
 */
#include "engine/net/HttpClientFake.h"

#include <algorithm>

namespace engine {

HttpClientFake::~HttpClientFake() {
    CancelAll();
    // Failing requests may have led to new ones; their hooks hold a pointer to this client, so
    // they are removed.
    for (auto& r : m_running)
        r->SetAbortHook(nullptr);
}

std::shared_ptr<HttpRequest> HttpClientFake::Get(const std::string& url) {
    return Add(Start("GET", url));
}

std::shared_ptr<HttpRequest> HttpClientFake::Post(const std::string& url, const HttpForm& form) {
    auto request = Start("POST", url);
    // Stored before Add, because a prepared response can end the request inside that call.
    m_forms[request.get()] = form;
    return Add(std::move(request));
}

std::shared_ptr<HttpRequest> HttpClientFake::Add(std::shared_ptr<HttpRequest> request) {
    m_all.push_back(request);
    m_running.push_back(request);
    // A shared pointer held by the request's own hook would keep the request alive.
    std::weak_ptr<HttpRequest> weak = request;
    request->SetAbortHook([this, weak] {
        auto r = weak.lock();
        std::erase(m_running, r);
    });
    if (auto it = m_auto.find(request->Url()); it != m_auto.end())
        Respond(request->Url(), it->second.body, it->second.status);
    return request;
}

// Takes the oldest running request for the URL, so repeated answers are handed out in the order of
// the requests. Null when none is running.
std::shared_ptr<HttpRequest> HttpClientFake::TakeRunning(const std::string& url) {
    auto it = std::find_if(m_running.begin(), m_running.end(), [&](auto& r) { return r->Url() == url; });
    if (it == m_running.end()) return nullptr;
    auto request = *it;
    m_running.erase(it);
    return request;
}

bool HttpClientFake::Respond(const std::string& url, const std::string& body, long status) {
    return Respond(url, std::vector<unsigned char>(body.begin(), body.end()), status);
}

bool HttpClientFake::Respond(const std::string& url, const std::vector<unsigned char>& body, long status) {
    auto request = TakeRunning(url);
    if (!request) return false;
    // A status of 404 fails the request with "HTTP status 404"; anything below 400, including 0,
    // completes it.
    if (status >= 400)
        request->Fail("HTTP status " + std::to_string(status));
    else
        request->Complete(status, body);
    return true;
}

bool HttpClientFake::FailRequest(const std::string& url, const std::string& error) {
    auto request = TakeRunning(url);
    if (!request) return false;
    request->Fail(error);
    return true;
}

void HttpClientFake::SetAutoResponse(const std::string& url, const std::string& body, long status) {
    m_auto[url] = Auto{std::vector<unsigned char>(body.begin(), body.end()), status};
}

void HttpClientFake::CancelAll() {
    // Moved out first, so requests started while these fail do not disturb the loop.
    auto running = std::move(m_running);
    m_running.clear();
    for (auto& r : running)
        r->Fail("cancelled");
}

std::size_t HttpClientFake::Running() const {
    return m_running.size();
}

bool HttpClientFake::IsRunning(const std::string& url) const {
    return std::any_of(m_running.begin(), m_running.end(), [&](auto& r) { return r->Url() == url; });
}

} // namespace engine
