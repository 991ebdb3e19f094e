#pragma once
// A web client that reaches nothing: every request starts (and is traced) as with the shipped
// client, then stays running until it is cancelled, so no answer ever comes. For runs that must
// not touch the network, such as the verification of a recorded round. Main thread only.
#include "engine/net/HttpClient.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class HttpClientOffline : public HttpClient {
public:
    HttpClientOffline() = default;
    ~HttpClientOffline() override; // cancels what still runs
    HttpClientOffline(const HttpClientOffline&) = delete;
    HttpClientOffline& operator=(const HttpClientOffline&) = delete;

    std::shared_ptr<HttpRequest> Get(const std::string& url) override;
    std::shared_ptr<HttpRequest> Post(const std::string& url, const HttpForm& form) override;
    void Poll() override {}
    void CancelAll() override;
    std::size_t Running() const override { return m_running.size(); }

private:
    std::shared_ptr<HttpRequest> Hold(std::shared_ptr<HttpRequest> request);
    std::vector<std::shared_ptr<HttpRequest>> m_running;
};

} // namespace engine
