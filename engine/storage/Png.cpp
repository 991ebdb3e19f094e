/*
 * Encodes an SDL surface as PNG into a string by giving SDL_image a hand-made output stream.
 * Encode owns the string and the write position as locals, and the stream's callbacks in Sink
 * reach both through the two hidden data pointers. The stream must therefore be closed before
 * Encode returns.
 */
#include "engine/storage/Png.h"

#include <SDL_image.h>
#include <SDL_rwops.h>

#include <cstring>

namespace engine {
namespace {

// An SDL stream that appends what is written to a string (SDL has no growing memory stream).
struct Sink {
    static Sint64 Size(SDL_RWops* rw) { return static_cast<Sint64>(Bytes(rw).size()); }
    // Moves only the position, which may go past the end; the string grows at the next Write, and
    // resize fills the gap with zeros.
    static Sint64 Seek(SDL_RWops* rw, Sint64 offset, int whence) {
        Sint64& at = Position(rw);
        const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? at : Size(rw);
        if (base + offset < 0) return SDL_SetError("seek before the start of a PNG");
        at = base + offset;
        return at;
    }
    static size_t Read(SDL_RWops*, void*, size_t, size_t) { return 0; }
    static size_t Write(SDL_RWops* rw, const void* data, size_t size, size_t count) {
        std::string& bytes = Bytes(rw);
        Sint64& at = Position(rw);
        const size_t n = size * count;
        // Grows only by what passes the end: 4 bytes written at position 8 of 10 overwrite two and
        // extend the string to 12.
        if (static_cast<size_t>(at) + n > bytes.size()) bytes.resize(static_cast<size_t>(at) + n);
        std::memcpy(bytes.data() + at, data, n);
        at += static_cast<Sint64>(n);
        return count;
    }
    static int Close(SDL_RWops* rw) {
        SDL_FreeRW(rw);
        return 0;
    }
    static std::string& Bytes(SDL_RWops* rw) { return *static_cast<std::string*>(rw->hidden.unknown.data1); }
    static Sint64& Position(SDL_RWops* rw) { return *static_cast<Sint64*>(rw->hidden.unknown.data2); }
};

} // namespace

std::optional<std::string> Png::Encode(SDL_Surface* picture, std::string& error) {
    if (!picture) {
        error = "no picture to encode";
        return std::nullopt;
    }
    std::string bytes;
    Sint64 position = 0;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        error = std::string("cannot encode a picture: ") + SDL_GetError();
        return std::nullopt;
    }
    rw->size = &Sink::Size;
    rw->seek = &Sink::Seek;
    rw->read = &Sink::Read;
    rw->write = &Sink::Write;
    rw->close = &Sink::Close;
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &bytes;
    rw->hidden.unknown.data2 = &position;
    // The final 1 hands the stream over: SDL_image closes it, which runs Sink::Close and frees it,
    // so it must not be freed again here.
    if (IMG_SavePNG_RW(picture, rw, 1) != 0) {
        error = std::string("cannot encode a picture: ") + IMG_GetError();
        return std::nullopt;
    }
    return bytes;
}

} // namespace engine
