/*
 * Counts the decoded bytes in one atomic total: Take adds to it, and the deleter of the last Hold
 * subtracts through Share's destructor.
 */
#include "engine/net/PictureBudget.h"

#include <atomic>

namespace engine {
namespace {

std::atomic<std::size_t> g_inUse{0};

// Made only in place (never copied), so the bytes are given back exactly once.
struct Share {
    explicit Share(std::size_t n) : bytes(n) {}
    Share(const Share&) = delete;
    Share& operator=(const Share&) = delete;
    ~Share() { g_inUse.fetch_sub(bytes); }
    std::size_t bytes;
};

} // namespace

PictureBudget::Hold PictureBudget::Take(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    // One picture may fill the bound exactly: 4096 x 4096 x 4 bytes is 64 MB.
    if (bytes > kMaxBytes) return nullptr;
    std::size_t used = g_inUse.load();
    // A failed exchange reloads `used`, so the bound is checked again against the fresh total.
    do {
        if (used + bytes > kMaxBytes) return nullptr;
    } while (!g_inUse.compare_exchange_weak(used, used + bytes));
    return std::make_shared<const Share>(bytes);
}

std::size_t PictureBudget::InUse() {
    return g_inUse.load();
}

} // namespace engine
