#pragma once
// A scripted web client for tests: requests stay running until the test completes them, by URL,
// with a body or an error. Completion happens on the main thread, inside the test's call, so a
// test decides the frame on which the game sees the answer. Poll() does nothing.
#include "engine/net/HttpClient.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

class HttpClientFake : public HttpClient {
public:
    HttpClientFake() = default;
    ~HttpClientFake() override;
    HttpClientFake(const HttpClientFake&) = delete;
    HttpClientFake& operator=(const HttpClientFake&) = delete;

    std::shared_ptr<HttpRequest> Get(const std::string& url) override;
    std::shared_ptr<HttpRequest> Post(const std::string& url, const HttpForm& form) override;
    void Poll() override {}
    void CancelAll() override;
    std::size_t Running() const override;

    // Completes the oldest running request for `url` with status `status` and `body`; false when
    // none is running. A status of 400 or more fails it as the shipped client would.
    bool Respond(const std::string& url, const std::string& body, long status = 200);
    bool Respond(const std::string& url, const std::vector<unsigned char>& body, long status = 200);
    // Fails the oldest running request for `url` with `error`; false when none is running.
    bool FailRequest(const std::string& url, const std::string& error);
    // Answers every later request for `url` at once (inside Get/Post) with this body.
    void SetAutoResponse(const std::string& url, const std::string& body, long status = 200);

    // Every request made so far, oldest first (running or not), and the forms of the POSTs.
    const std::vector<std::shared_ptr<HttpRequest>>& Requests() const { return m_all; }
    const std::map<const HttpRequest*, HttpForm>& Forms() const { return m_forms; }
    bool IsRunning(const std::string& url) const;

private:
    struct Auto {
        std::vector<unsigned char> body;
        long status;
    };
    std::shared_ptr<HttpRequest> Add(std::shared_ptr<HttpRequest> request);
    std::shared_ptr<HttpRequest> TakeRunning(const std::string& url);
    std::vector<std::shared_ptr<HttpRequest>> m_running;
    std::vector<std::shared_ptr<HttpRequest>> m_all;
    std::map<const HttpRequest*, HttpForm> m_forms;
    std::map<std::string, Auto> m_auto;
};

} // namespace engine
