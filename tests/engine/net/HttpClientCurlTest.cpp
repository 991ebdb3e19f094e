// The shipped web client against a real HTTPS server on 127.0.0.1 with a certificate made for the
// test, and against file:// URLs. Transfers are real, so the tests poll until the request is
// done, bounded by a generous limit; what they check never depends on how long that took.
#include "engine/net/HttpClientCurl.h"
#include "support/TestTempFolder.h"
#include "engine/core/Trace.h"
#include "engine/net/PictureBudget.h"
#include "engine/net/Url.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <thread>

using testkit::TempFolder;

namespace {

using engine::HttpClientCurl;
using engine::HttpRequest;
using engine::HttpSettings;

// Polls until every request is done or 20 s of wall time pass (a wedged transfer fails the test
// instead of hanging it).
bool PollUntilDone(engine::HttpClient& client, const std::vector<std::shared_ptr<HttpRequest>>& requests) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto allDone = [&] {
        for (auto& r : requests)
            if (!r->IsDone()) return false;
        return true;
    };
    while (!allDone() && std::chrono::steady_clock::now() < until) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return allDone();
}

std::vector<unsigned char> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// A small PNG made with SDL_image.
std::string PngOf(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0xFF3366CC);
    auto file = std::filesystem::temp_directory_path() / ("zibbo-png-" + std::to_string(::getpid()) + ".png");
    IMG_SavePNG(s, file.string().c_str());
    SDL_FreeSurface(s);
    std::string out = TempFolder::Read(file);
    std::filesystem::remove(file);
    return out;
}

} // namespace

TEST(HttpFiles, FileUrlsWithSpacesAndNonAsciiLoadAndMissingFilesFail) {
    TempFolder tmp;
    auto folder = tmp.Path() / "my content é 한";
    std::filesystem::create_directories(folder);
    TempFolder::Write(folder / "doc 1.json", "{\"games\": []}");
    std::string png = PngOf(3, 2);
    TempFolder::Write(folder / "pic.png", png);
    // A header announcing 5000 x 10 pixels: refused before anything is decoded.
    std::string huge = png;
    huge[16] = 0, huge[17] = 0, huge[18] = 0x13, huge[19] = static_cast<char>(0x88);
    TempFolder::Write(folder / "huge.png", huge);

    std::string base = engine::FileUrl(folder.string() + "/");
    EXPECT_EQ(base.rfind("file:///", 0), 0u);
    EXPECT_NE(base.find("my%20content%20%C3%A9%20%ED%95%9C/"), std::string::npos) << base;
    EXPECT_EQ(base.back(), '/');

    // A FIFO without a writer and a device: an error at once, never a frame waiting on them.
    ASSERT_EQ(::mkfifo((folder / "fifo.png").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", folder / "zero.png");

    HttpClientCurl client;
    auto doc = client.Get(base + "doc%201.json");
    auto pic = client.Get(base + "pic.png");
    auto big = client.Get(base + "huge.png");
    auto missing = client.Get(base + "nothing.json");
    auto fifo = client.Get(base + "fifo.png");
    auto zero = client.Get(base + "zero.png");
    client.Poll();
    for (auto& r : {doc, pic, big, missing, fifo, zero}) EXPECT_TRUE(r->IsDone()) << "answered at the first poll";
    for (auto& r : {fifo, zero}) EXPECT_TRUE(r->Error()) << r->Url();

    EXPECT_FALSE(doc->Error()) << *doc->Error();
    EXPECT_EQ(doc->Status(), 0);
    EXPECT_EQ(doc->Text(), "{\"games\": []}");
    EXPECT_FALSE(doc->HasPicture());

    ASSERT_FALSE(pic->Error());
    ASSERT_TRUE(pic->HasPicture());
    EXPECT_EQ(pic->Picture()->w, 3);
    EXPECT_EQ(pic->Picture()->h, 2);
    auto* picture = const_cast<SDL_Surface*>(pic->Picture());
    EXPECT_EQ(engine::Texture::FromSurface(picture), nullptr); // no renderer: nothing draws
    {
        auto renderer = engine::Renderer::Create(engine::RendererKind::Software, 64, 64);
        ASSERT_NE(renderer, nullptr);
        auto texture = engine::Texture::FromSurface(picture);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->Width(), 3);
        EXPECT_EQ(texture->Height(), 2);
    }

    EXPECT_FALSE(big->Error());
    EXPECT_FALSE(big->HasPicture());

    ASSERT_TRUE(missing->Error());
    EXPECT_FALSE(missing->Error()->empty());
    EXPECT_TRUE(missing->Text().empty());
}

// Decoded pictures take their share of the bound before they are decoded and give it back with
// their last holder: of five pictures of 16 MiB each, four decode; once one request is gone, the
// fifth decodes too.
TEST(HttpFiles, DecodedPicturesStayWithinTheirBoundAndGiveItBackWhenLetGo) {
    TempFolder tmp;
    TempFolder::Write(tmp / "big.png", PngOf(2048, 2048));
    const std::string url = engine::FileUrl((tmp / "big.png").string());
    HttpClientCurl client;
    std::vector<std::shared_ptr<HttpRequest>> requests;
    for (int i = 0; i < 5; ++i) {
        requests.push_back(client.Get(url));
        ASSERT_TRUE(PollUntilDone(client, {requests.back()}));
    }
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(requests[i]->HasPicture()) << i;
    EXPECT_FALSE(requests[4]->HasPicture()) << "a fifth would pass the bound";
    EXPECT_EQ(engine::PictureBudget::InUse(), engine::PictureBudget::kMaxBytes);

    engine::PictureBudget::Hold kept = requests[0]->PictureHold(); // a copy of the pixels, say
    requests[0].reset();
    EXPECT_EQ(engine::PictureBudget::InUse(), engine::PictureBudget::kMaxBytes) << "the copy still holds it";
    kept.reset();
    EXPECT_EQ(engine::PictureBudget::InUse(), engine::PictureBudget::kMaxBytes * 3 / 4);
    auto again = client.Get(url);
    ASSERT_TRUE(PollUntilDone(client, {again}));
    EXPECT_TRUE(again->HasPicture());
    requests.clear();
    again.reset();
    EXPECT_EQ(engine::PictureBudget::InUse(), 0u);
}

// Only PNG and JPEG are taken from outside, and their size is read from the header before
// anything is decoded. A GIF names its screen and then each image's own size (a 35-byte GIF can
// claim 65535 x 65535 pixels in its image block): no GIF or BMP is read at all.
TEST(HttpFiles, PictureSizeReadsPngAndJpegHeadersAndRefusesEveryOtherKind) {
    using engine::PictureKind;
    const std::vector<unsigned char> gif = {'G', 'I', 'F', '8', '9', 'a', 0x01, 0x00, 0x01, 0x00, 0x00, 0x00,
                                            0x00, ',', 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00,
                                            0x02, 0x02, 0x44, 0x01, 0x00, ';'};
    std::vector<unsigned char> bmp(54, 0);
    bmp[0] = 'B', bmp[1] = 'M', bmp[14] = 40, bmp[18] = 8, bmp[22] = 8;
    std::vector<unsigned char> notIhdr = Bytes(PngOf(7, 5));
    notIhdr[12] = 'X'; // a PNG whose first chunk is not its header
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        PictureKind kind;
        int w, h;
    } cases[] = {
        {"png", Bytes(PngOf(7, 5)), PictureKind::Png, 7, 5},
        // An APP0 segment, then a baseline frame header of 4097 x 3 pixels.
        {"jpeg", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x00, 0x00, 0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x03, 0x10, 0x01},
         PictureKind::Jpeg, 4097, 3},
        {"gif", gif, PictureKind::None, 0, 0},
        {"bmp", bmp, PictureKind::None, 0, 0},
        {"png without its header first", notIhdr, PictureKind::None, 0, 0},
        {"empty", Bytes(""), PictureKind::None, 0, 0},
        {"html", Bytes("<html>"), PictureKind::None, 0, 0},
        {"png signature alone", Bytes("\x89PNG\r\n\x1a\n"), PictureKind::None, 0, 0},
        {"jpeg cut short", {0xFF, 0xD8, 0xFF}, PictureKind::None, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int w = 0, h = 0;
        EXPECT_EQ(engine::PictureSize(c.bytes, w, h), c.kind);
        if (c.kind != PictureKind::None) {
            EXPECT_EQ(w, c.w);
            EXPECT_EQ(h, c.h);
        }
    }
}

#ifdef ZIBBO_HAVE_HTTPLIB
#include <httplib.h>

#include <condition_variable>
#include <mutex>

namespace {

// An HTTPS server on 127.0.0.1 with a fresh self-signed certificate for 127.0.0.1 and localhost.
class LocalServer {
public:
    explicit LocalServer(const std::filesystem::path& folder) {
        m_cert = (folder / "cert.pem").string();
        std::string key = (folder / "key.pem").string();
        std::string command =
            "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout '" + key +
            "' -out '" + m_cert +
            "' -days 2 -subj /CN=localhost -addext subjectAltName=DNS:localhost,IP:127.0.0.1 "
            ">/dev/null 2>&1";
        m_ok = std::system(command.c_str()) == 0;
        if (!m_ok) return;
        m_server = std::make_unique<httplib::SSLServer>(m_cert.c_str(), key.c_str());
        Routes(*m_server);
        m_port = m_server->bind_to_any_port("127.0.0.1");
        m_ok = m_port > 0;
        // Bound and listening already: connections wait in the queue until the thread accepts.
        if (m_ok) m_thread = std::thread([this] { m_server->listen_after_bind(); });
    }
    ~LocalServer() {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        if (m_server) m_server->stop();
        if (m_thread.joinable()) m_thread.join();
    }
    bool Ok() const { return m_ok; }
    const std::string& Cert() const { return m_cert; }
    std::string Url(const std::string& path) const {
        return "https://127.0.0.1:" + std::to_string(m_port) + path;
    }

private:
    void Routes(httplib::SSLServer& s) {
        s.Get("/hello", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("hello web", "text/plain");
        });
        s.Get("/agent", [](const httplib::Request& q, httplib::Response& r) {
            r.set_content(q.has_header("User-Agent") ? "agent " + q.get_header_value("User-Agent") : "no agent",
                          "text/plain");
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& r) {
            r.status = 404;
            r.set_content("no", "text/plain");
        });
        s.Get("/broken", [](const httplib::Request&, httplib::Response& r) { r.status = 500; });
        s.Get("/cap", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(std::string(8u << 20, 'x'), "application/octet-stream");
        });
        s.Get("/overcap", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(std::string((8u << 20) + 1, 'x'), "application/octet-stream");
        });
        s.Get("/loop", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/loop"); });
        s.Get("/moved", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/hello"); });
        s.Get("/tofile",
              [](const httplib::Request&, httplib::Response& r) { r.set_redirect("file:///etc/hostname"); });
        s.Get("/downgrade", [this](const httplib::Request&, httplib::Response& r) {
            r.set_redirect("http://127.0.0.1:" + std::to_string(m_port) + "/hello");
        });
        s.Post("/form", [](const httplib::Request& q, httplib::Response& r) {
            r.set_content(q.get_param_value("name") + "|" + q.get_param_value("note") + "|" + q.body,
                          "text/plain");
        });
        // Answers "together" only once three requests wait here at the same time.
        s.Get("/gate", [this](const httplib::Request&, httplib::Response& r) {
            std::unique_lock lock(m_mutex);
            ++m_arrived;
            m_wake.notify_all();
            bool together = m_wake.wait_for(lock, std::chrono::seconds(10),
                                            [this] { return m_arrived >= 3 || m_stopping; });
            r.set_content(together && m_arrived >= 3 ? "together" : "alone", "text/plain");
        });
        // Never answers until the server stops.
        s.Get("/hang", [this](const httplib::Request&, httplib::Response& r) {
            std::unique_lock lock(m_mutex);
            m_wake.wait_for(lock, std::chrono::seconds(20), [this] { return m_stopping; });
            r.set_content("late", "text/plain");
        });
    }

    bool m_ok = false;
    std::string m_cert;
    int m_port = 0;
    std::unique_ptr<httplib::SSLServer> m_server;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    int m_arrived = 0;
    bool m_stopping = false;
};

class HttpsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server.Ok()) GTEST_SKIP() << "no openssl command line to make a certificate";
        settings.caFile = server.Cert();
        m_listener = engine::Trace::AddListener([this](const nlohmann::json& e) {
            if (e["ev"] == "http") http.push_back(e);
        });
    }
    void TearDown() override { engine::Trace::RemoveListener(m_listener); }

    TempFolder tmp;
    LocalServer server{tmp.Path()};
    HttpSettings settings;
    std::vector<nlohmann::json> http;
    int m_listener = 0;
};

} // namespace

TEST_F(HttpsTest, AnswersStatusesAndLimits) {
    HttpClientCurl client(settings);
    struct Case {
        std::string path;
        std::optional<std::string> text; // the answer, when it succeeds
        std::string errorHas;            // a part of the error text, when it fails
    } cases[] = {
        {"/hello", "hello web", ""},
        {"/moved", "hello web", ""},
        {"/missing", std::nullopt, "HTTP status 404"},
        {"/broken", std::nullopt, "HTTP status 500"},
        {"/overcap", std::nullopt, "larger than 8 MB"},
        {"/loop", std::nullopt, "redirect"},
        {"/tofile", std::nullopt, "curl error 1)"}, // protocol refused
        {"/downgrade", std::nullopt, "curl error 1)"},
    };
    std::vector<std::shared_ptr<HttpRequest>> requests;
    for (auto& c : cases)
        requests.push_back(client.Get(server.Url(c.path)));
    auto atCap = client.Get(server.Url("/cap"));
    requests.push_back(atCap);
    ASSERT_TRUE(PollUntilDone(client, requests));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        auto& c = cases[i];
        auto& r = *requests[i];
        SCOPED_TRACE(c.path);
        if (c.text) {
            ASSERT_FALSE(r.Error()) << *r.Error();
            EXPECT_EQ(r.Status(), 200);
            EXPECT_EQ(r.Text(), *c.text);
        } else {
            ASSERT_TRUE(r.Error());
            EXPECT_NE(r.Error()->find(c.errorHas), std::string::npos) << *r.Error();
            EXPECT_TRUE(r.Bytes().empty());
        }
    }
    ASSERT_FALSE(atCap->Error()) << *atCap->Error();
    EXPECT_EQ(atCap->Bytes().size(), 8u << 20);
    EXPECT_EQ(client.Running(), 0u);

    // Every request traced its start and its end.
    for (auto& c : cases) {
        std::string url = server.Url(c.path);
        int starts = 0, ends = 0;
        for (auto& e : http) {
            if (e["url"] != url) continue;
            starts += e["action"] == "get";
            ends += e["action"] == (c.text ? "done" : "error");
        }
        EXPECT_EQ(starts, 1) << c.path;
        EXPECT_EQ(ends, 1) << c.path;
    }
}

TEST_F(HttpsTest, WithoutTheCertificateTlsFailsAndPlainHttpAndOtherSchemesAreRefused) {
    HttpClientCurl untrusting; // only the system's authorities
    auto tls = untrusting.Get(server.Url("/hello"));
    HttpClientCurl client(settings);
    auto plain = client.Get("http://127.0.0.1:1/hello");
    auto ftp = client.Get("ftp://127.0.0.1/x");
    auto scp = client.Get("scp://127.0.0.1/x");
    ASSERT_TRUE(PollUntilDone(untrusting, {tls}));
    ASSERT_TRUE(PollUntilDone(client, {plain, ftp, scp}));
    ASSERT_TRUE(tls->Error());
    EXPECT_NE(tls->Error()->find("curl error 60"), std::string::npos) << *tls->Error();
    EXPECT_TRUE(tls->Text().empty());
    for (auto& r : {plain, ftp, scp})
        EXPECT_TRUE(r->Error()) << r->Url();
    EXPECT_NE(ftp->Error()->find("curl error 1)"), std::string::npos)
        << *ftp->Error(); // unsupported protocol
}

// The user agent is the App's name and version; the engine sends none of its own.
TEST_F(HttpsTest, TheUserAgentIsTheAppsIdentity) {
    const struct {
        std::optional<engine::AppIdentity> identity; // no value: no App
        std::string answer;
    } cases[] = {
        {std::nullopt, "no agent"},
        {engine::AppIdentity{}, "no agent"},
        {engine::AppIdentity{"Probe", "Studio", "2.5", "Probe Game"}, "agent Probe/2.5"},
    };
    for (const auto& c : cases) {
        std::optional<engine::App> app;
        if (c.identity) app.emplace(*c.identity);
        HttpClientCurl client(settings);
        auto request = client.Get(server.Url("/agent"));
        ASSERT_TRUE(PollUntilDone(client, {request}));
        ASSERT_FALSE(request->Error()) << *request->Error();
        EXPECT_EQ(request->Text(), c.answer);
    }
}

TEST_F(HttpsTest, RequestsRunSideBySideAndFormsArePosted) {
    HttpClientCurl client(settings);
    std::vector<std::shared_ptr<HttpRequest>> gate;
    for (int i = 0; i < 3; ++i)
        gate.push_back(client.Get(server.Url("/gate?n=" + std::to_string(i))));
    auto post = client.Post(server.Url("/form"), {{"name", "Zibbo Stack"}, {"note", "a&b=c é"}});
    EXPECT_EQ(client.Running(), 4u);
    auto all = gate;
    all.push_back(post);
    ASSERT_TRUE(PollUntilDone(client, all));
    for (auto& r : gate) {
        ASSERT_FALSE(r->Error()) << *r->Error();
        EXPECT_EQ(r->Text(), "together");
    }
    ASSERT_FALSE(post->Error()) << *post->Error();
    EXPECT_EQ(post->Text(), "Zibbo Stack|a&b=c é|name=Zibbo%20Stack&note=a%26b%3Dc%20%C3%A9");
    int posts = 0;
    for (auto& e : http)
        posts += e["action"] == "post";
    EXPECT_EQ(posts, 1);
}

TEST_F(HttpsTest, AbortAndCancelStopRunningTransfers) {
    auto client = std::make_unique<HttpClientCurl>(settings);
    auto aborted = client->Get(server.Url("/hang?a"));
    auto cancelled = client->Get(server.Url("/hang?b"));
    for (int i = 0; i < 20; ++i)
        client->Poll();
    aborted->Abort();
    EXPECT_TRUE(aborted->IsDone());
    EXPECT_EQ(aborted->Error(), std::optional<std::string>("aborted"));
    EXPECT_EQ(client->Running(), 1u);
    client->CancelAll();
    EXPECT_EQ(cancelled->Error(), std::optional<std::string>("cancelled"));
    EXPECT_EQ(client->Running(), 0u);
    // A request outliving its client can still be aborted safely.
    auto orphan = client->Get(server.Url("/hang"));
    client.reset();
    EXPECT_EQ(orphan->Error(), std::optional<std::string>("cancelled"));
    orphan->Abort();
}

// Two parts of the game asking for one address while it is on its way share one transfer (one
// "get" in the trace): the first to let go does not stop it for the other; the last one does.
TEST_F(HttpsTest, AGetOfAnAddressStillRunningSharesItsTransfer) {
    HttpClientCurl client(settings);
    auto first = client.Get(server.Url("/hang"));
    auto second = client.Get(server.Url("/hang"));
    auto other = client.Get(server.Url("/hang?other"));
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);
    EXPECT_EQ(client.Running(), 2u);
    first->Abort();
    EXPECT_FALSE(second->IsDone());
    second->Abort();
    EXPECT_EQ(second->Error(), std::optional<std::string>("aborted"));
    EXPECT_EQ(client.Running(), 1u);
    // Once done, the address is asked for afresh.
    auto hello = client.Get(server.Url("/hello"));
    ASSERT_TRUE(PollUntilDone(client, {hello}));
    auto again = client.Get(server.Url("/hello"));
    EXPECT_NE(again, hello);
    int gets = 0;
    for (auto& e : http) gets += e["action"] == "get" && e["url"] == server.Url("/hang");
    EXPECT_EQ(gets, 1);
    client.CancelAll();
}
#endif

