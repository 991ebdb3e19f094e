#pragma once
// One web transfer (GET or form POST) of an HttpClient, shared through std::shared_ptr between
// the client that runs it and whoever waits for it. The client fills it in on the main thread
// while polling; readers look at it on the main thread only.
//
// A request is done once it succeeded or failed; then exactly one of these holds: Error() is
// absent and Status()/Text()/Bytes() hold the answer, or Error() holds a text saying what went
// wrong (no connection, TLS failure, HTTP status 400 or more, body too large, aborted...).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_Surface;

namespace engine {

class HttpRequest {
public:
    // The largest picture side Picture() accepts, read from the file's header before anything is
    // decoded.
    static constexpr int kMaxPictureSide = 4096;

    HttpRequest(std::string method, std::string url);
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;
    ~HttpRequest();

    const std::string& Url() const { return m_url; }
    const std::string& Method() const { return m_method; } // "GET" or "POST"
    bool IsDone() const { return m_done; }
    // Absent on success (and while running).
    const std::optional<std::string>& Error() const { return m_error; }
    // The HTTP status of the answer; 0 for file:// URLs and while running.
    long Status() const { return m_status; }
    // The body as text (the bytes as they came) and as bytes.
    const std::string& Text() const;
    const std::vector<unsigned char>& Bytes() const { return m_body; }

    // The body decoded as a picture (PNG, JPEG, GIF or BMP), decoded on first call and kept by
    // the request: null while running, after an error, when the body is not such a picture or
    // its header says it is more than kMaxPictureSide pixels on a side. Needs no renderer (a
    // texture of it is the renderer's business: Texture::FromSurface).
    const SDL_Surface* Picture();
    bool HasPicture() { return Picture() != nullptr; }

    // Stops the transfer; a running request becomes done with the error "aborted". Does
    // nothing once done.
    void Abort();

    // For client backends: the outcome, once. Each traces `http` done/error.
    void Complete(long status, std::vector<unsigned char> body);
    void Fail(std::string error);
    // Called by Abort() while running, so the backend drops the transfer; set by the backend.
    void SetAbortHook(std::function<void()> hook) { m_abortHook = std::move(hook); }

private:
    std::string m_method;
    std::string m_url;
    bool m_done = false;
    std::optional<std::string> m_error;
    long m_status = 0;
    std::vector<unsigned char> m_body;
    mutable std::optional<std::string> m_text;
    bool m_pictureTried = false;
    std::shared_ptr<SDL_Surface> m_picture; // freed with SDL_FreeSurface
    std::function<void()> m_abortHook;
};

// The width and height a PNG, JPEG, GIF or BMP header announces; false when the bytes are not
// one of those or the header is cut short.
bool PictureSize(const std::vector<unsigned char>& bytes, int& width, int& height);

} // namespace engine
