#pragma once
// Token buckets by key (an address, a token's hash): `perPeriod` requests, refilled evenly over
// `period` seconds, a burst of up to `perPeriod` at once. Kept in this process only: several
// board processes each apply their own limits. Any thread.
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace board {

class RateLimiter {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // perPeriod 0: no limit.
    RateLimiter(double perPeriod, double periodSeconds);

    // 0 when the request may go ahead (and is counted), else the seconds to wait.
    int Take(const std::string& key, TimePoint now = std::chrono::steady_clock::now());
    bool enabled() const { return m_capacity > 0; }

private:
    struct Bucket {
        double tokens;
        TimePoint last;
    };
    void Forget(TimePoint now);

    double m_capacity;
    double m_perSecond;
    std::mutex m_mutex;
    std::unordered_map<std::string, Bucket> m_buckets;
};

} // namespace board
