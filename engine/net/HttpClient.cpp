/*
 * Chooses the web client at compile time, fetch under Emscripten and curl elsewhere, and creates
 * the traced request objects that clients build on.
 */
#include "engine/net/HttpClient.h"

#include "engine/core/Trace.h"
#ifdef __EMSCRIPTEN__
#include "engine/net/HttpClientFetch.h"
#else
#include "engine/net/HttpClientCurl.h"
#endif

namespace engine {

std::unique_ptr<HttpClient> HttpClient::CreateShipped(HttpSettings settings) {
#ifdef __EMSCRIPTEN__
    return std::make_unique<HttpClientFetch>(std::move(settings));
#else
    return std::make_unique<HttpClientCurl>(std::move(settings));
#endif
}

std::shared_ptr<HttpRequest> HttpClient::Start(const std::string& method, const std::string& url) {
    // Any method other than the exact text "POST" is traced as "get".
    Trace::Emit("http", {{"action", method == "POST" ? "post" : "get"}, {"url", url}});
    return std::make_shared<HttpRequest>(method, url);
}

} // namespace engine
