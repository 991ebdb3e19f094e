/*
 * Serves the board's JSON API over TLS, turning HTTP requests into BoardService calls and ApiReply
 * values into responses. A request first passes the pre-routing checks for origin, rate and
 * declared size, then reaches a route, where WithBody reads and caps any body before the service
 * sees it. Failures take the same JSON shape through Send, whether found here or by the server
 * library. The constructor sets up the server and its routes; Bind must then succeed before Serve,
 * which runs until Stop.
 */
#include "BoardHttp.h"

#include <httplib.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <stdexcept>

namespace board {
namespace {

using httplib::Request;
using httplib::Response;
using HandlerResponse = httplib::Server::HandlerResponse;

// The prefix has 11 characters and the suffix 7, so more than 18 leaves room for a board id.
// Without that test "/v1/boards/rounds", 17 long, would match with both parts sharing a slash.
bool IsRoundReport(const Request& req) {
    const std::string& p = req.path;
    return req.method == "POST" && p.rfind("/v1/boards/", 0) == 0 && p.size() > 18 &&
           p.compare(p.size() - 7, 7, "/rounds") == 0;
}

std::size_t BodyCap(const Request& req) { return IsRoundReport(req) ? kMaxRoundBody : kMaxSmallBody; }

// A non-empty raw is sent as it stands in place of body, so it must already be JSON. A retryAfter
// of 0 means no header.
void Send(Response& res, const ApiReply& reply) {
    res.status = reply.status;
    if (reply.retryAfter > 0) res.set_header("Retry-After", std::to_string(reply.retryAfter));
    res.set_header("Cache-Control", "no-store");
    res.set_content(reply.raw.empty() ? reply.body.dump() : reply.raw, "application/json");
}

std::string Authorization(const Request& req) { return req.get_header_value("Authorization"); }

// A handler of a request with a body: reads it (with a length or in chunks; the server library
// undoes a compression as it reads) and answers 413 when it is over the route's cap. An
// oversized body is still read to its end, up to the largest cap, so that the client, still
// sending, reads the answer instead of a reset connection.
template <class F> httplib::Server::HandlerWithContentReader WithBody(F handler) {
    // The handler is captured by copy because the server keeps this lambda long after WithBody
    // returns.
    return [handler](const Request& req, Response& res, const httplib::ContentReader& read) {
        const std::size_t cap = BodyCap(req);
        std::string body;
        std::size_t total = 0;
        // Past the cap, bytes are counted but no longer stored, which bounds memory; returning
        // false beyond kMaxRoundBody ends the read.
        const bool whole = read([&](const char* data, std::size_t n) {
            total += n;
            if (total <= cap) body.append(data, n);
            return total <= kMaxRoundBody;
        });
        // Size is tested before whole, since a read stopped for size also fails and would
        // otherwise be answered 400. A missing Content-Length reads as 0, leaving the counted
        // total to decide.
        if (total > cap || req.get_header_value<std::uint64_t>("Content-Length") > cap)
            return Send(res, ErrorReply(413, "too_large", "the body is larger than " + std::to_string(cap) + " bytes"));
        if (!whole) return Send(res, ErrorReply(400, "malformed", "the body could not be read"));
        Send(res, handler(req, body));
    };
}

} // namespace

BoardHttp::BoardHttp(const HttpConfig& config, BoardService& service, RateLimiter& perAddress)
    : m_config(config), m_service(service), m_perAddress(perAddress),
      m_server(std::make_unique<httplib::SSLServer>(config.certFile.c_str(), config.keyFile.c_str())) {
    // The library reports an unusable certificate or key through is_valid, not by throwing. This
    // must come before ssl_context is used below.
    if (!m_server->is_valid())
        throw std::runtime_error("cannot serve TLS with the certificate " + config.certFile + " and the key " +
                                 config.keyFile);
    SSL_CTX_set_min_proto_version(m_server->ssl_context(), TLS1_2_VERSION);
    const std::size_t threads = config.threads;
    // The library takes ownership of the pool returned here. The count is captured by value
    // because the factory runs after the constructor has ended.
    m_server->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    m_server->set_read_timeout(10);
    m_server->set_write_timeout(10);
    m_server->set_keep_alive_timeout(5);
    m_server->set_keep_alive_max_count(1000);
    m_server->set_tcp_nodelay(true);
    // The library has one limit for the whole server, so it gets the largest cap; WithBody applies
    // the smaller one.
    m_server->set_payload_max_length(kMaxRoundBody);
    Route();
}

BoardHttp::~BoardHttp() = default;

void BoardHttp::Route() {
    httplib::SSLServer& s = *m_server;

    // Handled ends the request here, Unhandled passes it on to the routes. The origin headers are
    // set first so that a page from an allowed origin can also read the refusals below.
    s.set_pre_routing_handler([this](const Request& req, Response& res) {
        const std::string origin = req.get_header_value("Origin");
        const auto& origins = m_config.allowOrigins;
        const bool allowed = !origin.empty() && std::find(origins.begin(), origins.end(), origin) != origins.end();
        if (allowed) {
            res.set_header("Access-Control-Allow-Origin", origin);
            res.set_header("Vary", "Origin");
            res.set_header("Access-Control-Expose-Headers", "Retry-After");
        }
        if (req.method == "OPTIONS") { // a browser's preflight: answered for the allowed origins only
            if (allowed) {
                res.set_header("Access-Control-Allow-Methods", "GET, POST, PUT, OPTIONS");
                res.set_header("Access-Control-Allow-Headers", "Authorization, Content-Type");
                res.set_header("Access-Control-Max-Age", "600");
            }
            // Other origins get the same 204 without the allow headers, so the browser holds back
            // the real request. Preflights return before the limiter and do not count against the
            // address.
            res.status = 204;
            return HandlerResponse::Handled;
        }
        if (req.path != "/healthz") {
            // Take gives 0 to let the request through, otherwise the wait that goes out as
            // Retry-After. Health checks skip it.
            if (const int wait = m_perAddress.Take(req.remote_addr)) {
                Send(res, ErrorReply(429, "rate_limited", "too many requests from this address", wait));
                return HandlerResponse::Handled;
            }
        }
        const bool chunked = req.has_header("Transfer-Encoding");
        if ((req.method == "POST" || req.method == "PUT") && !chunked && !req.has_header("Content-Length")) {
            Send(res, ErrorReply(400, "malformed", "send a Content-Length (0 for no body)"));
            return HandlerResponse::Handled;
        }
        // With two lengths it is unclear where the body ends and the next request on the
        // connection begins.
        if (req.get_header_value_count("Content-Length") > 1) {
            Send(res, ErrorReply(400, "malformed", "more than one Content-Length"));
            return HandlerResponse::Handled;
        }
        // A size no client of ours sends is refused unread.
        if (req.get_header_value<std::uint64_t>("Content-Length") > 8 * kMaxRoundBody) {
            // The message names the route's cap, not the threshold of eight times the largest one;
            // sizes between the two go on to WithBody.
            Send(res, ErrorReply(413, "too_large", "the body is larger than " + std::to_string(BodyCap(req)) + " bytes"));
            return HandlerResponse::Handled;
        }
        return HandlerResponse::Unhandled;
    });
    // A client that asks before sending a large body learns about the cap before it sends it.
    s.set_expect_100_continue_handler([](const Request& req, Response& res) {
        // Returning 100 tells the client to go ahead and send the body.
        if (req.get_header_value<std::uint64_t>("Content-Length") <= BodyCap(req)) return 100;
        Send(res, ErrorReply(413, "too_large", "the body is larger than " + std::to_string(BodyCap(req)) + " bytes"));
        return 413;
    });
    s.set_error_handler(httplib::Server::HandlerWithResponse([](const Request&, Response& res) {
        // A body already written by Send is kept; this fills in errors the library raised itself,
        // such as an unknown path.
        if (!res.body.empty()) return HandlerResponse::Unhandled;
        const int status = res.status;
        ApiReply reply = status == 404   ? ErrorReply(404, "not_found", "no such path")
                         : status == 413 ? ErrorReply(413, "too_large", "the body is larger than " + std::to_string(kMaxRoundBody) + " bytes")
                         : status == 400 ? ErrorReply(400, "malformed", "the request could not be read")
                                         : ErrorReply(status, "error", "the request failed");
        Send(res, reply);
        return HandlerResponse::Handled;
    }));
    // The exception's text stays out of the reply.
    s.set_exception_handler([](const Request&, Response& res, std::exception_ptr) {
        Send(res, ErrorReply(500, "internal", "the board failed"));
    });

    s.Post("/v1/players", WithBody([this](const Request& req, const std::string& body) {
        return m_service.SignIn(req.remote_addr, body);
    }));
    s.Put("/v1/players/me", WithBody([this](const Request& req, const std::string& body) {
        return m_service.Rename(Authorization(req), body);
    }));
    // The body is ignored but still read, so its bytes are not taken for the next request on a
    // kept-alive connection.
    s.Post("/v1/seeds", WithBody([this](const Request& req, const std::string&) {
        return m_service.Seeds(Authorization(req));
    }));
    // The group matches one path segment, the board id. IsRoundReport tests the same path for the
    // larger cap, so change both together.
    s.Post(R"(/v1/boards/([^/]+)/rounds)", WithBody([this](const Request& req, const std::string& body) {
        return m_service.ReportRound(Authorization(req), req.matches[1], body);
    }));
    s.Get(R"(/v1/boards/([^/]+)/scores)", [this](const Request& req, Response& res) {
        std::map<std::string, std::string> query;
        for (const auto& [key, value] : req.params) {
            // params can hold a key twice, as in ?a=1&a=2; emplace refuses the second, which gives
            // a 400 instead of silently picking one.
            if (!query.emplace(key, value).second) {
                Send(res, ErrorReply(400, "malformed", "the parameter " + key.substr(0, 20) + " is given twice"));
                return;
            }
        }
        Send(res, m_service.Scores(Authorization(req), req.matches[1], query));
    });
    s.Get(R"(/v1/rounds/([^/]+))", [this](const Request& req, Response& res) { Send(res, m_service.Round(req.matches[1])); });
    s.Get("/v1/daily", [this](const Request& req, Response& res) {
        // nullopt tells an absent board apart from an empty one, as in ?board=.
        Send(res, m_service.Daily(req.has_param("board") ? std::optional(req.get_param_value("board")) : std::nullopt));
    });
    s.Get("/healthz", [this](const Request&, Response& res) { Send(res, m_service.Health()); });
}

// Port 0 lets the system choose a free port; the return value is the port really bound.
int BoardHttp::Bind(const std::string& host, int port) {
    if (port == 0) {
        const int bound = m_server->bind_to_any_port(host);
        if (bound <= 0) throw std::runtime_error("cannot listen on " + host + " (any port)");
        return bound;
    }
    if (!m_server->bind_to_port(host, port)) throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port));
    return port;
}

// Blocks its thread until the server stops, so Stop has to come from another one.
void BoardHttp::Serve() { m_server->listen_after_bind(); }

void BoardHttp::Stop() { m_server->stop(); }

} // namespace board
