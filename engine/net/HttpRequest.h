#pragma once
// One web transfer (GET or form POST) of an HttpClient, shared through std::shared_ptr between
// the client that runs it and whoever waits for it. The client fills it in on the main thread
// while polling; readers look at it on the main thread only.
//
// A request is done once it succeeded or failed; then exactly one of these holds: Error() is
// absent and Status()/Text()/Bytes() hold the answer, or Error() holds a text saying what went
// wrong (no connection, TLS failure, HTTP status 400 or more, body too large, aborted...).
#include "engine/net/PictureBudget.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_Surface;

namespace engine {

class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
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

    // The body decoded as a picture (PNG or JPEG only), decoded on first call and kept by the
    // request: null while running, after an error, when the body is not such a picture, when
    // its header says it is more than kMaxPictureSide pixels on a side, or when its pixels would
    // pass the PictureBudget. Needs no renderer (a texture of it is the renderer's business:
    // Texture::FromSurface).
    const SDL_Surface* Picture();
    bool HasPicture() { return Picture() != nullptr; }
    // Picture()'s share of the PictureBudget (null without a picture): whoever keeps a copy of
    // the pixels (a texture, a copy being cached) keeps this too.
    const PictureBudget::Hold& PictureHold() const { return m_pictureHold; }

    // Stops the transfer; a running request becomes done with the error "aborted". Does
    // nothing once done. A request handed to several callers (see Shared) stops only at the last
    // of their aborts; an earlier one only lets that caller go.
    void Abort();
    // For client backends: this running request, handed to one more caller (a GET of the same
    // URL asked for while it runs).
    std::shared_ptr<HttpRequest> Shared();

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
    PictureBudget::Hold m_pictureHold;
    std::function<void()> m_abortHook;
    int m_sharers = 0; // callers besides the first
};

// The kinds of picture the game takes from outside.
enum class PictureKind { None, Png, Jpeg };

// The kind of picture and the width and height its header announces (for JPEG, the first frame
// header); PictureKind::None when the bytes are neither or the header is cut short.
PictureKind PictureSize(const std::vector<unsigned char>& bytes, int& width, int& height);

} // namespace engine
