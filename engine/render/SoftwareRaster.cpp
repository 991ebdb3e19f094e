#include "engine/render/SoftwareRaster.h"

#include "engine/render/QuadBatch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {
namespace {

// x / 255, rounded, for x in 0..65025.
inline std::uint32_t Div255(std::uint32_t x) {
    return (x + 128 + ((x + 128) >> 8)) >> 8;
}

// Div255 of two 16-bit lanes at once (bits 0-15 and 16-31, each 0..65025), the results in bits
// 0-7 and 16-23.
inline std::uint32_t Div255Lanes(std::uint32_t x) {
    x += 0x00800080u;
    return ((x + ((x >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
}

// `src` (a straight-alpha pixel, alpha 1..254) over `dst`: each colour channel
// (c * a + d * (255 - a)) / 255 and alpha a + da * (255 - a) / 255, rounded; two channels per
// multiply.
inline std::uint32_t Blend(std::uint32_t dst, std::uint32_t src) {
    const std::uint32_t a = src >> 24, inv = 255 - a;
    // The source's alpha lane counts as 255, so that lane gives a * 255 / 255 + da * inv / 255.
    const std::uint32_t rb = (src & 0x00ff00ffu) * a + (dst & 0x00ff00ffu) * inv;
    const std::uint32_t ag = (((src >> 8) & 0xffu) | 0x00ff0000u) * a + ((dst >> 8) & 0x00ff00ffu) * inv;
    return Div255Lanes(rb) | (Div255Lanes(ag) << 8);
}

// A texel drawn over `dst`: as it is when opaque, nothing when clear, blended otherwise.
inline std::uint32_t Put(std::uint32_t dst, std::uint32_t texel) {
    const std::uint32_t a = texel >> 24;
    return a == 255 ? texel : a == 0 ? dst : Blend(dst, texel);
}

// The texel tinted by `color` (each channel times the tint's, / 255, rounded).
inline std::uint32_t Tint(std::uint32_t texel, SDL_Color color) {
    return Div255((texel >> 24) * color.a) << 24 | Div255(((texel >> 16) & 0xff) * color.r) << 16 |
           Div255(((texel >> 8) & 0xff) * color.g) << 8 | Div255((texel & 0xff) * color.b);
}

// The x range (in pixel-centre coordinates) where 0 <= c + d * x <= 1.
inline bool Inside01(double c, double d, double& lo, double& hi) {
    if (std::abs(d) < 1e-12) return c >= -1e-9 && c <= 1 + 1e-9;
    double a = -c / d, b = (1 - c) / d;
    lo = std::max(lo, std::min(a, b));
    hi = std::min(hi, std::max(a, b));
    return true;
}

} // namespace

void SoftwareRaster::Quad(SDL_Surface* target, const SDL_Surface* texture, const std::array<SDL_FPoint, 4>& c,
                          const UvRect& uv, SDL_Color color) {
    if (color.a == 0) return;
    // Blending treats the three colour channels alike: only the tint knows which is which.
    if (target->format->format == SDL_PIXELFORMAT_ABGR8888) std::swap(color.r, color.b);
    // The quad is a parallelogram: s runs along the bottom edge, t up the left edge.
    const double x0 = c[0].x, y0 = c[0].y;
    const double ux = c[1].x - x0, uy = c[1].y - y0, vx = c[3].x - x0, vy = c[3].y - y0;
    const double det = ux * vy - uy * vx;
    if (std::abs(det) < 1e-9) return;
    const double dsdx = vy / det, dtdx = -uy / det;

    float minY = c[0].y, maxY = c[0].y;
    for (const auto& p : c)
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    const int yBegin = std::max(0, static_cast<int>(std::ceil(minY - 0.5f)));
    const int yEnd = std::min(target->h - 1, static_cast<int>(std::floor(maxY - 0.5f)));

    const int tw = texture ? texture->w : 1, th = texture ? texture->h : 1;
    // Texel coordinates as functions of s and t.
    const double txAt0 = uv.u0 * tw, txPerS = (uv.u1 - uv.u0) * tw;
    const double tyAt0 = uv.v1 * th, tyPerT = (uv.v0 - uv.v1) * th;
    const bool tinted = color.r != 255 || color.g != 255 || color.b != 255 || color.a != 255;

    // The last row drawn by the upright path when it drew only opaque texels: a row below it
    // that shows the same texel row over the same span (a picture drawn larger than its pixels)
    // gets the same pixels, whatever was under them, and is copied instead of sampled again.
    struct OpaqueRun {
        int y = -2, sy = 0, xBegin = 0, xEnd = 0;
        std::int64_t tx = 0;
    } opaqueRun;
    // The texels of the texel row last tinted, between first and last.
    thread_local struct TintedRow {
        std::vector<std::uint32_t> texels;
        int sy = -1, first = 0, last = -1;
    } tintedRow;
    tintedRow.sy = -1;

    for (int y = yBegin; y <= yEnd; ++y) {
        const double py = y + 0.5 - y0;
        const double s0 = (-x0 * vy - py * vx) / det; // s at x = 0
        const double t0 = (py * ux + x0 * uy) / det;
        double lo = -1e30, hi = 1e30;
        if (!Inside01(s0, dsdx, lo, hi) || !Inside01(t0, dtdx, lo, hi) || lo > hi) continue;
        const int xBegin = std::max(0, static_cast<int>(std::ceil(lo - 0.5)));
        const int xEnd = std::min(target->w - 1, static_cast<int>(std::floor(hi - 0.5)));
        if (xBegin > xEnd) continue;
        auto* row =
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target->pixels) + y * target->pitch);

        if (!texture) {
            const std::uint32_t pixel = std::uint32_t{color.a} << 24 | color.r << 16 | color.g << 8 | color.b;
            if (color.a == 255)
                std::fill(row + xBegin, row + xEnd + 1, pixel);
            else
                for (int x = xBegin; x <= xEnd; ++x)
                    row[x] = Blend(row[x], pixel);
            continue;
        }
        // 16.16 fixed-point texel coordinates, stepped along the row.
        const double cx = xBegin + 0.5;
        const double s = s0 + dsdx * cx, t = t0 + dtdx * cx;
        auto fixed = [](double v) { return static_cast<std::int64_t>(std::llround(v * 65536.0)); };
        std::int64_t tx = fixed(txAt0 + txPerS * s), ty = fixed(tyAt0 + tyPerT * t);
        const std::int64_t stepX = fixed(txPerS * dsdx), stepY = fixed(tyPerT * dtdx);
        const std::int64_t txLast = tx + stepX * (xEnd - xBegin), tyLast = ty + stepY * (xEnd - xBegin);
        // Whether the whole run reads inside the picture (the coordinates are linear along it).
        auto within = [](std::int64_t first, std::int64_t last, int size) {
            return std::min(first, last) >= 0 && (std::max(first, last) >> 16) < size;
        };
        const bool insideX = within(tx, txLast, tw);
        const auto* pixels = static_cast<const std::uint8_t*>(texture->pixels);
        if (stepY == 0) {
            // The common case (an upright picture): one texel row for the whole run.
            const int sy = std::clamp(static_cast<int>(ty >> 16), 0, th - 1);
            if (opaqueRun.y == y - 1 && opaqueRun.sy == sy && opaqueRun.xBegin == xBegin &&
                opaqueRun.xEnd == xEnd && opaqueRun.tx == tx) {
                const auto* above = reinterpret_cast<const std::uint32_t*>(
                    static_cast<const std::uint8_t*>(target->pixels) + (y - 1) * target->pitch);
                std::copy(above + xBegin, above + xEnd + 1, row + xBegin);
                opaqueRun.y = y;
                continue;
            }
            const auto* texRow = reinterpret_cast<const std::uint32_t*>(pixels + sy * texture->pitch);
            if (tinted) {
                // Each texel of the row tinted once (a picture drawn larger shows it many times).
                const int first = std::clamp(static_cast<int>(std::min(tx, txLast) >> 16), 0, tw - 1);
                const int last = std::clamp(static_cast<int>(std::max(tx, txLast) >> 16), 0, tw - 1);
                if (tintedRow.sy != sy || first < tintedRow.first || last > tintedRow.last) {
                    tintedRow.texels.resize(static_cast<std::size_t>(tw));
                    for (int i = first; i <= last; ++i)
                        tintedRow.texels[i] = Tint(texRow[i], color);
                    tintedRow.sy = sy, tintedRow.first = first, tintedRow.last = last;
                }
                texRow = tintedRow.texels.data();
            }
            std::uint32_t alphaAnd = 0xffu;
            const std::int64_t txFirst = tx;
            if (insideX) {
                for (int x = xBegin; x <= xEnd; ++x, tx += stepX) { // every texel inside the picture
                    const std::uint32_t texel = texRow[tx >> 16];
                    alphaAnd &= texel >> 24;
                    row[x] = Put(row[x], texel);
                }
            } else {
                for (int x = xBegin; x <= xEnd; ++x, tx += stepX) {
                    const std::uint32_t texel = texRow[std::clamp(static_cast<int>(tx >> 16), 0, tw - 1)];
                    alphaAnd &= texel >> 24;
                    row[x] = Put(row[x], texel);
                }
            }
            if (alphaAnd == 0xffu)
                opaqueRun = {y, sy, xBegin, xEnd, txFirst};
            else
                opaqueRun.y = -2;
            continue;
        }
        auto texelAt = [&](int sx, int sy) {
            const std::uint32_t texel = reinterpret_cast<const std::uint32_t*>(pixels + sy * texture->pitch)[sx];
            return tinted ? Tint(texel, color) : texel;
        };
        if (insideX && within(ty, tyLast, th)) {
            for (int x = xBegin; x <= xEnd; ++x, tx += stepX, ty += stepY)
                row[x] = Put(row[x], texelAt(static_cast<int>(tx >> 16), static_cast<int>(ty >> 16)));
        } else {
            for (int x = xBegin; x <= xEnd; ++x, tx += stepX, ty += stepY) {
                const int sx = std::clamp(static_cast<int>(tx >> 16), 0, tw - 1);
                const int sy = std::clamp(static_cast<int>(ty >> 16), 0, th - 1);
                row[x] = Put(row[x], texelAt(sx, sy));
            }
        }
    }
}

} // namespace engine
