#pragma once
// The shipped web client over libcurl's multi interface: transfers run inside curl (sockets,
// resolver thread) and move on only when Poll() is called from the main loop, which never waits.
// TLS peers are always verified (system trust store plus HttpSettings::caFile); only http,
// https and file are allowed; redirects go to http or https only, and from https to https only;
// HTTP status 400 or more is an error. A file:// GET is not curl's: it is answered at the next
// Poll(), as curl would, by reading only a regular file of at most the body cap, opened without
// waiting (a FIFO or a device is an error at once), so no file can hold up a frame. A GET of a URL
// that is still running is answered by the same request (see HttpRequest::Shared).
#include "engine/net/HttpClient.h"

#include <list>
#include <map>
#include <memory>

namespace engine {

class HttpClientCurl : public HttpClient {
public:
    // Sends the current App's UserAgent() (none without an App or a name).
    explicit HttpClientCurl(HttpSettings settings = {});
    ~HttpClientCurl() override; // cancels what still runs
    HttpClientCurl(const HttpClientCurl&) = delete;
    HttpClientCurl& operator=(const HttpClientCurl&) = delete;

    std::shared_ptr<HttpRequest> Get(const std::string& url) override;
    std::shared_ptr<HttpRequest> Post(const std::string& url, const HttpForm& form) override;
    void Poll() override;
    void CancelAll() override;
    std::size_t Running() const override;

    const HttpSettings& Settings() const { return m_settings; }

private:
public:
    struct Transfer; // one running transfer (internal)

private:
    std::shared_ptr<HttpRequest> Begin(std::shared_ptr<HttpRequest> request, const HttpForm* form);
    std::shared_ptr<HttpRequest> BeginFile(std::shared_ptr<HttpRequest> request);
    void Finish(void* easy, int code);
    void Drop(void* easy);
    void PollFiles();

    // A file:// GET waiting for the next Poll().
    struct FileRead {
        std::shared_ptr<HttpRequest> request; // null once aborted
        std::string path;
    };
    std::list<FileRead> m_fileReads;

    HttpSettings m_settings;
    std::string m_userAgent;
    void* m_multi = nullptr;                                // CURLM*
    std::map<void*, std::unique_ptr<Transfer>> m_transfers; // by CURL*
};

} // namespace engine
