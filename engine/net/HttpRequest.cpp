/*
 * Carries one transfer to a single outcome and turns its body into text or a picture on demand.
 * Complete and Fail both check m_done, so the first outcome wins and later ones are ignored.
 * Picture reads the size from the header, takes a PictureBudget share for it and only then lets
 * SDL_image decode. Abort first counts down the callers that Shared added.
 */
#include "engine/net/HttpRequest.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

#include <SDL_image.h>

#include <algorithm>
#include <utility>

namespace engine {

namespace {

std::uint32_t Be16(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 8) | p[1];
}
std::uint32_t Be32(const unsigned char* p) {
    return (Be16(p) << 16) | Be16(p + 2);
}

// Walks the segments after the two-byte start marker until a frame header gives the size. The
// length counts its own two bytes but not the marker: a segment at 2 with length 16 puts the next
// marker at 2 + 2 + 16 = 20.
bool JpegSize(const std::vector<unsigned char>& b, int& width, int& height) {
    std::size_t i = 2;
    while (i + 4 <= b.size()) {
        if (b[i] != 0xFF) return false;
        unsigned char marker = b[i + 1];
        if (marker == 0xFF) { // fill byte
            ++i;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // no length field
            i += 2;
            continue;
        }
        std::size_t length = Be16(&b[i + 2]);
        if (length < 2) return false;
        // C4, C8 and CC lie within the range of the frame markers but do not start a frame.
        bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // Marker, length and sample precision fill the first five bytes, then come height and
            // width at two bytes each, so nine are needed.
            if (i + 9 > b.size()) return false;
            height = static_cast<int>(Be16(&b[i + 5]));
            width = static_cast<int>(Be16(&b[i + 7]));
            return true;
        }
        if (marker == 0xD9 || marker == 0xDA) return false; // image data before any frame header
        i += 2 + length;
    }
    return false;
}

} // namespace

PictureKind PictureSize(const std::vector<unsigned char>& b, int& width, int& height) {
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The first chunk of a PNG is its header, IHDR.
    if (b.size() >= 24 && std::equal(kPng, kPng + 8, b.begin()) && std::equal(b.begin() + 12, b.begin() + 16, "IHDR")) {
        // A larger value would not fit the int it is cast to.
        if (Be32(&b[16]) > 0x7FFFFFFFu || Be32(&b[20]) > 0x7FFFFFFFu) return PictureKind::None;
        width = static_cast<int>(Be32(&b[16]));
        height = static_cast<int>(Be32(&b[20]));
        return PictureKind::Png;
    }
    if (b.size() >= 4 && b[0] == 0xFF && b[1] == 0xD8 && JpegSize(b, width, height)) return PictureKind::Jpeg;
    return PictureKind::None;
}

HttpRequest::HttpRequest(std::string method, std::string url)
    : m_method(std::move(method)), m_url(std::move(url)) {}

HttpRequest::~HttpRequest() = default;

const std::string& HttpRequest::Text() const {
    if (!m_text) m_text.emplace(m_body.begin(), m_body.end());
    return *m_text;
}

const SDL_Surface* HttpRequest::Picture() {
    if (!m_done || m_error) return nullptr;
    if (m_pictureTried) return m_picture.get();
    // Set before the checks, so a refusal or failed decode is final for this request and is logged
    // once.
    m_pictureTried = true;
    int width = 0, height = 0;
    const PictureKind kind = PictureSize(m_body, width, height);
    if (kind == PictureKind::None) return nullptr;
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide) {
        Log::Warning("picture of " + m_url + " refused: " + std::to_string(width) + " x " +
                     std::to_string(height) + " pixels (at most " + std::to_string(kMaxPictureSide) +
                     " a side)");
        return nullptr;
    }
    // Held locally until the picture is accepted: the early returns below give the share back by
    // themselves.
    PictureBudget::Hold hold = PictureBudget::Take(width, height);
    if (!hold) {
        Log::Warning("picture of " + m_url + " not decoded: the pictures on screen already take " +
                     std::to_string(PictureBudget::InUse() >> 20) + " of the " +
                     std::to_string(PictureBudget::kMaxBytes >> 20) + " MB they may");
        return nullptr;
    }
    // Decoded by the kind the header showed, never by what a later part of the bytes claims.
    SDL_RWops* rw = SDL_RWFromConstMem(m_body.data(), static_cast<int>(m_body.size()));
    std::shared_ptr<SDL_Surface> surface(rw ? IMG_LoadTyped_RW(rw, 1, kind == PictureKind::Png ? "PNG" : "JPG") : nullptr,
                                         [](SDL_Surface* s) { SDL_FreeSurface(s); });
    if (!surface) {
        Log::Warning("picture of " + m_url + " cannot be decoded: " + IMG_GetError());
        return nullptr;
    }
    // The share was taken for the header's size, so pixels of another size would make the budget's
    // count wrong.
    if (surface->w != width || surface->h != height) {
        Log::Warning("picture of " + m_url + " refused: its header and its pixels disagree on its size");
        return nullptr;
    }
    m_picture = std::move(surface);
    m_pictureHold = std::move(hold);
    return m_picture.get();
}

std::shared_ptr<HttpRequest> HttpRequest::Shared() {
    ++m_sharers;
    return shared_from_this();
}

void HttpRequest::Abort() {
    if (m_done) return;
    // With one extra caller m_sharers is 1: the first Abort lowers it to 0 and returns, the second
    // stops the transfer.
    if (m_sharers > 0) {
        --m_sharers;
        return;
    }
    if (auto hook = std::exchange(m_abortHook, nullptr)) hook();
    Fail("aborted");
}

void HttpRequest::Complete(long status, std::vector<unsigned char> body) {
    if (m_done) return;
    m_abortHook = nullptr;
    m_done = true;
    m_status = status;
    m_body = std::move(body);
    // Text() called while running caches an empty string; without this reset it would hide the
    // body.
    m_text.reset();
    Trace::Emit("http", {{"action", "done"}, {"url", m_url}, {"status", status}, {"bytes", m_body.size()}});
}

void HttpRequest::Fail(std::string error) {
    if (m_done) return;
    m_abortHook = nullptr;
    m_done = true;
    m_error = std::move(error);
    m_body.clear();
    m_text.reset();
    Trace::Emit("http", {{"action", "error"}, {"url", m_url}, {"error", *m_error}});
}

} // namespace engine
