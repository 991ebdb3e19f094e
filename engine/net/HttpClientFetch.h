#pragma once
// The browser build's web client over Emscripten's fetch (the browser's own HTTP stack, so TLS
// and certificates are the browser's). The browser runs the transfers; their answers are kept
// and handed to the requests only in Poll(), from the main loop, like the desktop client.
// file:/// URLs are read from the files packed with the page (the asset folder and the rest of
// the page's virtual file system), since the browser cannot read local files. HTTP status 400
// or more is an error; answers larger than HttpSettings::maxBodyBytes fail.
#include "engine/net/HttpClient.h"

#include <cstdint>
#include <map>
#include <memory>

namespace engine {

class HttpClientFetch : public HttpClient {
public:
    explicit HttpClientFetch(HttpSettings settings = {});
    ~HttpClientFetch() override; // cancels what still runs
    HttpClientFetch(const HttpClientFetch&) = delete;
    HttpClientFetch& operator=(const HttpClientFetch&) = delete;

    std::shared_ptr<HttpRequest> Get(const std::string& url) override;
    std::shared_ptr<HttpRequest> Post(const std::string& url, const HttpForm& form) override;
    void Poll() override;
    void CancelAll() override;
    std::size_t Running() const override;

    struct Transfer; // one running transfer (internal)

private:
    std::shared_ptr<HttpRequest> Begin(std::shared_ptr<HttpRequest> request, const HttpForm* form);
    void Drop(std::uint64_t id);

    HttpSettings m_settings;
    std::uint64_t m_nextId = 1;
    std::map<std::uint64_t, std::shared_ptr<Transfer>> m_transfers;
};

} // namespace engine
