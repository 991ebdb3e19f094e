#pragma once
// The game's web client: GET and form POST of http://, https:// and file:// URLs, run in the
// background and polled once per frame from the main loop, so no frame ever waits for the
// network. The runner owns the run's client (the shipped one from CreateShipped, or a test's
// HttpClientFake) and registers it as a System, so it is polled at the start of every frame; the
// game is handed it by reference.
//
// Every request traces `http` {action, url}: "get"/"post" when it starts, then "done" or
// "error" when it ends (the web request runner adds "timeout").
// Main thread only.
#include "engine/core/App.h"
#include "engine/net/HttpRequest.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

using HttpForm = std::vector<std::pair<std::string, std::string>>; // field name, value; in order

// How the shipped client talks to servers.
struct HttpSettings {
    std::string caFile;                  // an extra trusted certificate (PEM) file; empty = none
    std::size_t maxBodyBytes = 8u << 20; // answers larger than this fail
    long maxRedirects = 5;
    long connectTimeoutSeconds = 60;
    long transferTimeoutSeconds = 120; // whole transfer; the game's own ten-second rule is shorter
};

class HttpClient : public System {
public:
    // The client this platform ships (libcurl's on the desktop, the browser's fetch in the page).
    static std::unique_ptr<HttpClient> CreateShipped(HttpSettings settings = {});

    // Polls at the start of every frame.
    void BeforeFrame() override { Poll(); }

    virtual std::shared_ptr<HttpRequest> Get(const std::string& url) = 0;
    // Sends `form` as application/x-www-form-urlencoded.
    virtual std::shared_ptr<HttpRequest> Post(const std::string& url, const HttpForm& form) = 0;
    // Moves the transfers on and completes the finished ones. Never blocks.
    virtual void Poll() = 0;
    // Stops every running transfer; each becomes done with the error "cancelled". Destroying a
    // client does this too.
    virtual void CancelAll() = 0;
    // Requests still running.
    virtual std::size_t Running() const = 0;

protected:
    // A new running request, traced as "get"/"post".
    static std::shared_ptr<HttpRequest> Start(const std::string& method, const std::string& url);
};

} // namespace engine
