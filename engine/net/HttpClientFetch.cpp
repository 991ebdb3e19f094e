/*
 * Runs web requests through the browser's fetch and reads file URLs directly. A fetch's callback
 * only records the outcome in its transfer; Poll() later passes it to the request, so both kinds
 * end at the same point in the frame. Two maps share each transfer: the client's own, keyed by a
 * number, and one for all clients, keyed by the fetch handle. The second lets a late callback find
 * its transfer after the client has dropped it or has itself gone.
 */
#include "engine/net/HttpClientFetch.h"

#include "engine/net/Url.h"

#include <emscripten/fetch.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <strings.h>
#include <vector>

namespace engine {

// The browser owns a transfer until its callback runs; the callback then owns the fetch handle
// and closes it. A dropped transfer (aborted, cancelled, client gone) is only marked: its late
// answer is thrown away.
struct HttpClientFetch::Transfer {
    std::shared_ptr<HttpRequest> request;
    std::size_t cap = 0;
    // The fetch is given a pointer to these bytes, so they must stay in place until the browser
    // answers.
    std::string postData;
    bool finished = false; // the browser answered; the outcome waits for Poll()
    bool dropped = false;
    long status = 0;
    std::vector<unsigned char> body;
    // Empty means success: Poll() then completes the request with status and body.
    std::optional<std::string> error;
};

namespace {

// The transfers the browser still runs, kept alive for their callbacks.
std::map<emscripten_fetch_t*, std::shared_ptr<HttpClientFetch::Transfer>>& InFlight() {
    static std::map<emscripten_fetch_t*, std::shared_ptr<HttpClientFetch::Transfer>> inFlight;
    return inFlight;
}

// Whole megabytes, rounded down: 8388608 gives "8 MB".
std::string MegaBytes(std::size_t bytes) {
    return std::to_string(bytes >> 20) + " MB";
}

// Records the outcome and closes the fetch. It calls nothing on the request, so no completion code
// runs from inside a browser callback.
void Answered(emscripten_fetch_t* fetch, bool ok) {
    auto it = InFlight().find(fetch);
    if (it != InFlight().end()) {
        // This copy keeps the transfer alive when the erase removes what may be its last other
        // owner.
        auto t = it->second;
        InFlight().erase(it);
        if (!t->dropped) {
            t->finished = true;
            t->status = fetch->status;
            // The order decides the message: a failure with status 0 brought no HTTP answer, and
            // an error status is named before the size is looked at.
            if (!ok && fetch->status == 0) {
                t->error = "no connection";
            } else if (fetch->status >= 400) {
                t->error = "HTTP status " + std::to_string(fetch->status);
            } else if (static_cast<std::size_t>(fetch->numBytes) > t->cap) {
                t->error = "the answer is larger than " + MegaBytes(t->cap);
            } else if (!ok) {
                t->error = "the transfer failed";
            } else {
                const auto* data = reinterpret_cast<const unsigned char*>(fetch->data);
                // Copied, because closing the fetch frees its data.
                t->body.assign(data, data + fetch->numBytes);
            }
        }
    }
    // Reached for dropped transfers too, since their handles also have to be released.
    emscripten_fetch_close(fetch);
}

void OnSuccess(emscripten_fetch_t* fetch) {
    Answered(fetch, true);
}
void OnError(emscripten_fetch_t* fetch) {
    Answered(fetch, false);
}

bool StartsWith(const std::string& s, const char* prefix) {
    std::size_t n = std::strlen(prefix);
    return s.size() >= n && strncasecmp(s.c_str(), prefix, n) == 0;
}

// "%41" -> "A"; false on a broken escape.
bool PercentDecode(const std::string& in, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '%') {
            out.push_back(in[i]);
            continue;
        }
        // Both hex digits must be present: for "%4", i + 2 is 2 and equals the size, so it is
        // rejected.
        if (i + 2 >= in.size()) return false;
        auto hex = [](char c) {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        int hi = hex(in[i + 1]), lo = hex(in[i + 2]);
        if (hi < 0 || lo < 0) return false;
        // "%2F" gives 2 * 16 + 15 = 47, a slash. The loop's own step then passes the last of the
        // three characters.
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
    }
    return true;
}

} // namespace

HttpClientFetch::HttpClientFetch(HttpSettings settings) : m_settings(std::move(settings)) {}

HttpClientFetch::~HttpClientFetch() {
    // Browser transfers may still answer after this; their callbacks work from InFlight() and do
    // not touch the client.
    CancelAll();
}

// Each call starts its own transfer, even when the same URL is already running.
std::shared_ptr<HttpRequest> HttpClientFetch::Get(const std::string& url) {
    return Begin(Start("GET", url), nullptr);
}

std::shared_ptr<HttpRequest> HttpClientFetch::Post(const std::string& url, const HttpForm& form) {
    return Begin(Start("POST", url), &form);
}

// Produces either a transfer that is already finished, for a file or a refused URL, or one the
// browser runs. Both wait in m_transfers for Poll(); only a fetch that cannot start fails its
// request right here.
std::shared_ptr<HttpRequest> HttpClientFetch::Begin(std::shared_ptr<HttpRequest> request,
                                                    const HttpForm* form) {
    auto t = std::make_shared<Transfer>();
    t->request = request;
    t->cap = m_settings.maxBodyBytes;
    const std::string& url = request->Url();
    // A number serves as the key because file reads and refused URLs have no fetch handle.
    std::uint64_t id = m_nextId++;

    if (StartsWith(url, "file://")) {
        // The page's packed files; answered at the next Poll() like any transfer.
        std::string path;
        std::string rest = url.substr(7);
        if (!StartsWith(rest, "/") || !PercentDecode(rest, path)) {
            t->error = "not a local file URL";
        } else {
            std::ifstream in(path, std::ios::binary);
            if (!in) {
                t->error = "cannot read " + path;
            } else {
                t->body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                if (t->body.size() > t->cap) {
                    t->body.clear();
                    t->error = "the answer is larger than " + MegaBytes(t->cap);
                }
            }
        }
        t->finished = true;
    } else if (!StartsWith(url, "http://") && !StartsWith(url, "https://")) {
        t->error = "only http, https and file URLs are fetched";
        t->finished = true;
    } else {
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, form ? "POST" : "GET");
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.onsuccess = &OnSuccess;
        attr.onerror = &OnError;
        // The setting is in seconds and fetch expects milliseconds: 120 becomes 120000.
        attr.timeoutMSecs = static_cast<unsigned long>(m_settings.transferTimeoutSeconds) * 1000u;
        static const char* const kFormHeaders[] = {"Content-Type", "application/x-www-form-urlencoded",
                                                   nullptr};
        if (form) {
            for (auto& [name, value] : *form) {
                // The separator goes in only before the second and later fields; '&' or '=' within
                // a field is percent-encoded.
                if (!t->postData.empty()) t->postData += '&';
                t->postData += PercentEncode(name) + "=" + PercentEncode(value);
            }
            attr.requestHeaders = kFormHeaders;
            attr.requestData = t->postData.data();
            attr.requestDataSize = t->postData.size();
        }
        emscripten_fetch_t* fetch = emscripten_fetch(&attr, url.c_str());
        if (!fetch) {
            // The transfer is in neither map yet, so failing the request is all there is to undo.
            request->Fail("cannot start a web transfer");
            return request;
        }
        // The callbacks run later, from the browser's event loop, never inside emscripten_fetch.
        InFlight()[fetch] = t;
    }
    // Drop looks the number up, so a hook that runs after the transfer has left the map does
    // nothing.
    request->SetAbortHook([this, id] { Drop(id); });
    m_transfers.emplace(id, std::move(t));
    return request;
}

// Collects the finished transfers before ending their requests, because completion code may start
// or abort others and so change the map being walked.
void HttpClientFetch::Poll() {
    std::vector<std::shared_ptr<Transfer>> done;
    for (auto it = m_transfers.begin(); it != m_transfers.end();) {
        if (it->second->finished) {
            done.push_back(it->second);
            it = m_transfers.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& t : done) {
        t->request->SetAbortHook(nullptr);
        if (t->error) t->request->Fail(*t->error);
        else t->request->Complete(t->status, std::move(t->body));
    }
}

// Lets go of the transfer without ending its request. For a running fetch, InFlight() still holds
// it, and the mark makes Answered discard the result.
void HttpClientFetch::Drop(std::uint64_t id) {
    auto it = m_transfers.find(id);
    if (it == m_transfers.end()) return;
    it->second->dropped = true;
    it->second->request->SetAbortHook(nullptr);
    m_transfers.erase(it);
}

// Requests fail only after the map is empty, so new ones started in response are left running.
void HttpClientFetch::CancelAll() {
    std::vector<std::shared_ptr<HttpRequest>> cancelled;
    while (!m_transfers.empty()) {
        auto request = m_transfers.begin()->second->request;
        Drop(m_transfers.begin()->first);
        cancelled.push_back(std::move(request));
    }
    for (auto& r : cancelled)
        r->Fail("cancelled");
}

// Includes transfers the browser has already answered but Poll() has not yet delivered.
std::size_t HttpClientFetch::Running() const {
    return m_transfers.size();
}

} // namespace engine
