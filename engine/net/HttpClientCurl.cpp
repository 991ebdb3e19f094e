/*
 * Runs web requests on curl's multi interface and answers file URLs by reading the file itself. A
 * request gets a curl handle, or a place in the list of file reads, and nothing more happens until
 * Poll(), which answers the files, lets curl work and then ends each finished transfer. Transfers
 * are keyed by their curl handle, and the same key serves completion, abort and cancelling. A
 * transfer leaves the shared containers before its request is completed or failed, so code that
 * reacts to the outcome can start new requests.
 */
#include "engine/net/HttpClientCurl.h"

#include "engine/core/Log.h"
#include "engine/net/Url.h"
#include "engine/storage/Files.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <mutex>
#include <strings.h>

namespace engine {

// Everything one curl handle points at. curl keeps raw pointers to this object, to its error
// buffer and to postFields, so it stays at one heap address and must outlive the handle.
struct HttpClientCurl::Transfer {
    std::shared_ptr<HttpRequest> request;
    CURL* easy = nullptr;
    std::vector<unsigned char> body;
    std::size_t cap = 0;
    // Set when Write refuses data, so that Finish can name the size limit as the cause.
    bool tooLarge = false;
    std::string postFields;
    std::string caFile;
    char error[CURL_ERROR_SIZE] = {};
};

namespace {

std::size_t Write(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<HttpClientCurl::Transfer*>(user);
    std::size_t n = size * count;
    // Tested before the insert, so the body never grows past cap; exactly cap bytes are still
    // accepted.
    if (t.body.size() + n > t.cap) {
        t.tooLarge = true;
        return 0; // curl stops the transfer with CURLE_WRITE_ERROR
    }
    t.body.insert(t.body.end(), data, data + n);
    return n;
}

// Adds the configured certificate to the trust store curl has already filled from the system's,
// so the extra certificate is trusted besides the usual authorities, not instead of them.
CURLcode AddCaFile(CURL*, void* sslCtx, void* user) {
    auto& t = *static_cast<HttpClientCurl::Transfer*>(user);
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslCtx));
    if (!store || X509_STORE_load_file(store, t.caFile.c_str()) != 1) {
        Log::Error("cannot read the trusted certificate file " + t.caFile);
        return CURLE_SSL_CACERT_BADFILE;
    }
    return CURLE_OK;
}

// Whole multiples of 2^20 are shown as MB and the rest exactly: 8388608 gives "8 MB", 1000 gives
// "1000 bytes".
std::string MegaBytes(std::size_t bytes) {
    if (bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MB";
    return std::to_string(bytes) + " bytes";
}

} // namespace

HttpClientCurl::HttpClientCurl(HttpSettings settings) : m_settings(std::move(settings)) {
    // Read once, here: an App that becomes current later does not change what this client sends.
    if (const App* app = App::CurrentOrNull()) m_userAgent = app->Identity().UserAgent();
    static std::once_flag once;
    // curl's global setup belongs to the process, so several clients share one call.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_multi = curl_multi_init();
}

HttpClientCurl::~HttpClientCurl() {
    // The handles must leave the multi handle before it is cleaned up, and the abort hooks hold a
    // pointer to this client.
    CancelAll();
    curl_multi_cleanup(static_cast<CURLM*>(m_multi));
}

// Running requests are matched by the exact URL text, so another spelling of the same address
// starts its own transfer. POSTs are never shared, since each one may have its own effect.
std::shared_ptr<HttpRequest> HttpClientCurl::Get(const std::string& url) {
    // Two parts of the game asking for one document in the same moment (the banner and the house
    // ads both read GameBanner.json at HOME) share one transfer.
    for (const auto& [easy, t] : m_transfers)
        if (t->request->Method() == "GET" && t->request->Url() == url) return t->request->Shared();
    for (const auto& read : m_fileReads)
        if (read.request && read.request->Url() == url) return read.request->Shared();
    if (IsFileUrl(url)) return BeginFile(Start("GET", url));
    return Begin(Start("GET", url), nullptr);
}

std::shared_ptr<HttpRequest> HttpClientCurl::BeginFile(std::shared_ptr<HttpRequest> request) {
    const std::optional<std::string> path = FileUrlPath(request->Url());
    if (!path) {
        request->Fail("not a local file address");
        return request;
    }
    auto it = m_fileReads.insert(m_fileReads.end(), FileRead{request, *path});
    // List iterators survive other insertions and also the move of the whole list in PollFiles.
    // The hook empties the entry and does not erase it, so a completion may abort a later read
    // while PollFiles is looping.
    request->SetAbortHook([it] { it->request.reset(); });
    return request;
}

void HttpClientCurl::PollFiles() {
    // Taken first: a completion may start new requests, which wait for the next Poll().
    std::list<FileRead> due = std::move(m_fileReads);
    m_fileReads.clear();
    for (FileRead& read : due) {
        if (!read.request) continue;
        // The hook's iterator points into due, which is gone when this call returns, so the hook
        // must not outlive the read.
        read.request->SetAbortHook(nullptr);
        // Files::ReadAll never waits for a FIFO's writer and reads regular files only.
        if (std::optional<std::string> bytes = Files::ReadAll(read.path, m_settings.maxBodyBytes))
            read.request->Complete(0, std::vector<unsigned char>(bytes->begin(), bytes->end()));
        else
            read.request->Fail("cannot read " + read.path + " (missing, too large or not a file)");
    }
}

std::shared_ptr<HttpRequest> HttpClientCurl::Post(const std::string& url, const HttpForm& form) {
    return Begin(Start("POST", url), &form);
}

// Sets up a handle and registers it; the transfer itself moves only in Poll(). A null form means
// GET. If the start fails, the request that is returned has already failed.
std::shared_ptr<HttpRequest> HttpClientCurl::Begin(std::shared_ptr<HttpRequest> request,
                                                   const HttpForm* form) {
    auto t = std::make_unique<Transfer>();
    t->request = request;
    t->cap = m_settings.maxBodyBytes;
    t->caFile = m_settings.caFile;
    CURL* easy = curl_easy_init();
    if (!easy) {
        request->Fail("cannot start a web transfer");
        return request;
    }
    t->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, request->Url().c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get());
    // Keeps curl from using signals for its timeouts, which would affect the whole process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
    // Redirects never lead to local files, and never from TLS down to plain http.
    bool secure = request->Url().size() >= 8 && strncasecmp(request->Url().c_str(), "https://", 8) == 0;
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, m_settings.maxRedirects);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, m_settings.connectTimeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, m_settings.transferTimeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // Stops early when the size is known beforehand; Write applies the same limit to the bytes
    // that really arrive.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_settings.maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->error);
    if (!m_userAgent.empty()) curl_easy_setopt(easy, CURLOPT_USERAGENT, m_userAgent.c_str());
    if (!t->caFile.empty()) {
        curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &AddCaFile);
        curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, t.get());
    }
    if (form) {
        for (auto& [name, value] : *form) {
            // Name and value are escaped separately, so a separator inside them cannot split a
            // field: q with the value a&b becomes q=a%26b.
            char* n = curl_easy_escape(easy, name.c_str(), static_cast<int>(name.size()));
            char* v = curl_easy_escape(easy, value.c_str(), static_cast<int>(value.size()));
            if (!t->postFields.empty()) t->postFields += '&';
            t->postFields += std::string(n ? n : "") + "=" + (v ? v : "");
            curl_free(n);
            curl_free(v);
        }
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(t->postFields.size()));
        // curl does not copy this string, which is why it is kept in the Transfer. Setting it also
        // turns the request into a POST, even for an empty form.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t->postFields.c_str());
    }
    if (curl_multi_add_handle(static_cast<CURLM*>(m_multi), easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        request->Fail("cannot start a web transfer");
        return request;
    }
    request->SetAbortHook([this, easy] { Drop(easy); });
    m_transfers.emplace(easy, std::move(t));
    return request;
}

void HttpClientCurl::Poll() {
    PollFiles();
    if (m_transfers.empty()) return;
    auto* multi = static_cast<CURLM*>(m_multi);
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    // Finish destroys the handle the message belongs to, so msg must not be used after that call.
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg == CURLMSG_DONE) Finish(msg->easy_handle, msg->data.result);
    }
}

void HttpClientCurl::Finish(void* easyPtr, int codeValue) {
    auto it = m_transfers.find(easyPtr);
    if (it == m_transfers.end()) return;
    // Ownership moves to this function first: the map no longer counts the transfer, yet its
    // buffers stay alive until the handle is cleaned up.
    std::unique_ptr<Transfer> t = std::move(it->second);
    m_transfers.erase(it);
    auto* easy = static_cast<CURL*>(easyPtr);
    auto code = static_cast<CURLcode>(codeValue);
    long status = 0;
    // The status has to be read while the handle still exists.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_multi_remove_handle(static_cast<CURLM*>(m_multi), easy);
    curl_easy_cleanup(easy);
    auto& request = *t->request;
    request.SetAbortHook(nullptr);
    // Checked before the general error, because a refusal by Write reaches this point as
    // CURLE_WRITE_ERROR and would hide the real reason.
    if (t->tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        request.Fail("the answer is larger than " + MegaBytes(t->cap));
    } else if (code != CURLE_OK) {
        std::string detail = t->error[0] ? t->error : curl_easy_strerror(code);
        request.Fail(detail + " (curl error " + std::to_string(static_cast<int>(code)) + ")");
    } else if (status >= 400) {
        request.Fail("HTTP status " + std::to_string(status));
    } else {
        request.Complete(status, std::move(t->body));
    }
}

// Ends a transfer without telling its request the outcome; CancelAll does that itself. A handle
// that is no longer in the map is ignored.
void HttpClientCurl::Drop(void* easyPtr) {
    auto it = m_transfers.find(easyPtr);
    if (it == m_transfers.end()) return;
    auto* easy = static_cast<CURL*>(easyPtr);
    curl_multi_remove_handle(static_cast<CURLM*>(m_multi), easy);
    curl_easy_cleanup(easy);
    it->second->request->SetAbortHook(nullptr);
    m_transfers.erase(it);
}

// Detaches everything first and fails the requests afterwards, so a request started in reaction to
// a failure is not cancelled by the same call. Emptied file entries stay in the list until the
// next PollFiles, which skips them.
void HttpClientCurl::CancelAll() {
    std::vector<std::shared_ptr<HttpRequest>> cancelled;
    while (!m_transfers.empty()) {
        auto request = m_transfers.begin()->second->request;
        Drop(m_transfers.begin()->first);
        cancelled.push_back(std::move(request));
    }
    for (auto& read : m_fileReads) {
        if (read.request) {
            read.request->SetAbortHook(nullptr);
            cancelled.push_back(std::move(read.request));
        }
    }
    for (auto& r : cancelled)
        r->Fail("cancelled");
}

std::size_t HttpClientCurl::Running() const {
    std::size_t files = 0;
    for (const auto& read : m_fileReads) files += read.request != nullptr;
    return m_transfers.size() + files;
}

} // namespace engine
