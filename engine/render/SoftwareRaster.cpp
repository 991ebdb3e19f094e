#include "engine/render/SoftwareRaster.h"

#include "engine/render/QuadBatch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace engine {
namespace {

// x / 255, rounded, for x in 0..65025.
inline std::uint32_t Div255(std::uint32_t x) {
    return (x + 128 + ((x + 128) >> 8)) >> 8;
}

inline std::uint32_t Over(std::uint32_t dst, std::uint32_t r, std::uint32_t g, std::uint32_t b,
                          std::uint32_t a) {
    if (a == 255) return 0xff000000u | (r << 16) | (g << 8) | b;
    std::uint32_t inv = 255 - a;
    std::uint32_t dr = (dst >> 16) & 0xff, dg = (dst >> 8) & 0xff, db = dst & 0xff, da = dst >> 24;
    return ((a + Div255(da * inv)) << 24) | (Div255(r * a + dr * inv) << 16) |
           (Div255(g * a + dg * inv) << 8) | Div255(b * a + db * inv);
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
            for (int x = xBegin; x <= xEnd; ++x)
                row[x] = Over(row[x], color.r, color.g, color.b, color.a);
            continue;
        }
        // 16.16 fixed-point texel coordinates, stepped along the row.
        const double cx = xBegin + 0.5;
        const double s = s0 + dsdx * cx, t = t0 + dtdx * cx;
        auto fixed = [](double v) { return static_cast<std::int64_t>(std::llround(v * 65536.0)); };
        std::int64_t tx = fixed(txAt0 + txPerS * s), ty = fixed(tyAt0 + tyPerT * t);
        const std::int64_t stepX = fixed(txPerS * dsdx), stepY = fixed(tyPerT * dtdx);
        const auto* pixels = static_cast<const std::uint8_t*>(texture->pixels);
        if (!tinted && stepY == 0) {
            // The common case (an upright picture, untinted): one texel row for the whole run.
            const int sy = std::clamp(static_cast<int>(ty >> 16), 0, th - 1);
            if (opaqueRun.y == y - 1 && opaqueRun.sy == sy && opaqueRun.xBegin == xBegin &&
                opaqueRun.xEnd == xEnd && opaqueRun.tx == tx) {
                const auto* above = reinterpret_cast<const std::uint32_t*>(
                    static_cast<const std::uint8_t*>(target->pixels) + (y - 1) * target->pitch);
                std::copy(above + xBegin, above + xEnd + 1, row + xBegin);
                opaqueRun.y = y;
                continue;
            }
            const std::int64_t txFirst = tx, txLast = tx + stepX * (xEnd - xBegin);
            const auto* texRow = reinterpret_cast<const std::uint32_t*>(pixels + sy * texture->pitch);
            std::uint32_t alphaAnd = 0xffu;
            auto put = [&](int x, std::uint32_t texel) {
                const std::uint32_t a = texel >> 24;
                alphaAnd &= a;
                if (a == 255)
                    row[x] = texel;
                else if (a != 0)
                    row[x] = Over(row[x], (texel >> 16) & 0xff, (texel >> 8) & 0xff, texel & 0xff, a);
            };
            if (std::min(txFirst, txLast) >= 0 && (std::max(txFirst, txLast) >> 16) < tw) {
                for (int x = xBegin; x <= xEnd; ++x, tx += stepX) // every texel inside the picture
                    put(x, texRow[tx >> 16]);
            } else {
                for (int x = xBegin; x <= xEnd; ++x, tx += stepX)
                    put(x, texRow[std::clamp(static_cast<int>(tx >> 16), 0, tw - 1)]);
            }
            if (alphaAnd == 0xffu)
                opaqueRun = {y, sy, xBegin, xEnd, txFirst};
            else
                opaqueRun.y = -2;
            continue;
        }
        for (int x = xBegin; x <= xEnd; ++x, tx += stepX, ty += stepY) {
            int sx = std::clamp(static_cast<int>(tx >> 16), 0, tw - 1);
            int sy = std::clamp(static_cast<int>(ty >> 16), 0, th - 1);
            std::uint32_t texel = reinterpret_cast<const std::uint32_t*>(pixels + sy * texture->pitch)[sx];
            std::uint32_t a = texel >> 24;
            if (a == 0) continue;
            std::uint32_t r = (texel >> 16) & 0xff, g = (texel >> 8) & 0xff, b = texel & 0xff;
            if (tinted) {
                r = Div255(r * color.r);
                g = Div255(g * color.g);
                b = Div255(b * color.b);
                a = Div255(a * color.a);
            }
            row[x] = Over(row[x], r, g, b, a);
        }
    }
}

} // namespace engine
