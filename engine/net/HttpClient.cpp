#include "engine/net/HttpClient.h"

#include "engine/core/Trace.h"
#ifdef __EMSCRIPTEN__
#include "engine/net/HttpClientFetch.h"
#else
#include "engine/net/HttpClientCurl.h"
#endif

namespace engine {

namespace {

std::unique_ptr<HttpClient>& Installed() {
    static std::unique_ptr<HttpClient> client;
    return client;
}

bool& MadeHere() {
    static bool madeHere = false;
    return madeHere;
}

HttpSettings& Defaults() {
    static HttpSettings settings;
    return settings;
}

class HttpPump : public System {
public:
    void BeforeFrame() override {
        if (Installed()) Installed()->Poll();
    }
};

} // namespace

HttpClient& HttpClient::Current() {
    auto& client = Installed();
    if (!client) {
#ifdef __EMSCRIPTEN__
        client = std::make_unique<HttpClientFetch>(Defaults());
#else
        client = std::make_unique<HttpClientCurl>(Defaults());
#endif
        MadeHere() = true;
    }
    return *client;
}

void HttpClient::SetCurrent(std::unique_ptr<HttpClient> client) {
    auto old = std::exchange(Installed(), std::move(client));
    MadeHere() = false;
    if (old) old->CancelAll();
}

void HttpClient::SetDefaultSettings(HttpSettings settings) {
    Defaults() = std::move(settings);
    // A shipped client made with the old settings gives way to one with the new.
    if (MadeHere()) SetCurrent(nullptr);
}
const HttpSettings& HttpClient::DefaultSettings() {
    return Defaults();
}

System& HttpClient::Pump() {
    static HttpPump pump;
    return pump;
}

void HttpClient::CancelInstalled() {
    if (Installed()) Installed()->CancelAll();
}

std::shared_ptr<HttpRequest> HttpClient::Start(const std::string& method, const std::string& url) {
    Trace::Emit("http", {{"action", method == "POST" ? "post" : "get"}, {"url", url}});
    return std::make_shared<HttpRequest>(method, url);
}

} // namespace engine
