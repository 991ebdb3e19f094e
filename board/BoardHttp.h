#pragma once
// The board's HTTPS front (cpp-httplib): routes, body caps, per-address rate limits, CORS
// answers for the allowed web page origins, and JSON error bodies for every error status.
#include "BoardService.h"

#include <memory>
#include <string>
#include <vector>

namespace httplib {
class SSLServer;
}

namespace board {

struct HttpConfig {
    std::string certFile, keyFile;
    std::vector<std::string> allowOrigins;
    std::size_t threads = 64;
};

// The largest request body: a round record of the most frames the board takes, written out.
constexpr std::size_t kMaxRoundBody = 8u << 20;
// Every other request's body.
constexpr std::size_t kMaxSmallBody = 4096;

class BoardHttp {
public:
    BoardHttp(const HttpConfig& config, BoardService& service, RateLimiter& perAddress);
    ~BoardHttp();

    // Binds and listens; returns the port (a free one for port 0). Throws std::runtime_error.
    int Bind(const std::string& host, int port);
    // Serves until Stop; call from one thread.
    void Serve();
    // Any thread; Serve returns soon after.
    void Stop();

private:
    void Route();

    HttpConfig m_config;
    BoardService& m_service;
    RateLimiter& m_perAddress;
    std::unique_ptr<httplib::SSLServer> m_server;
};

} // namespace board
