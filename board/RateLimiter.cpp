#include "RateLimiter.h"

#include <cmath>

namespace board {
namespace {
constexpr std::size_t kForgetAbove = 100000; // keys kept before full buckets are dropped
}

RateLimiter::RateLimiter(double perPeriod, double periodSeconds)
    : m_capacity(perPeriod), m_perSecond(periodSeconds > 0 ? perPeriod / periodSeconds : 0) {}

int RateLimiter::Take(const std::string& key, TimePoint now) {
    if (m_capacity <= 0) return 0;
    std::lock_guard lock(m_mutex);
    if (m_buckets.size() >= kForgetAbove) Forget(now);
    if (m_buckets.size() >= 4 * kForgetAbove) m_buckets.clear(); // memory stays bounded under a flood of keys
    auto [it, added] = m_buckets.try_emplace(key, Bucket{m_capacity, now});
    Bucket& b = it->second;
    const double elapsed = std::chrono::duration<double>(now - b.last).count();
    b.tokens = std::min(m_capacity, b.tokens + elapsed * m_perSecond);
    b.last = now;
    if (b.tokens >= 1) {
        b.tokens -= 1;
        return 0;
    }
    return std::max(1, static_cast<int>(std::ceil((1 - b.tokens) / m_perSecond)));
}

void RateLimiter::Forget(TimePoint now) {
    // A bucket that has filled up again is the same as no bucket.
    for (auto it = m_buckets.begin(); it != m_buckets.end();) {
        const double elapsed = std::chrono::duration<double>(now - it->second.last).count();
        if (it->second.tokens + elapsed * m_perSecond >= m_capacity) {
            it = m_buckets.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace board
