#include "engine/sdk/AdNetworkHouse.h"

#include "engine/core/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SurfacePtr.h"
#include "engine/sdk/HouseAdView.h"
#include "engine/storage/JsonInput.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <deque>
#include <random>
#include <vector>

namespace engine {

struct HouseAdPick {
    std::string pictureUrl;
    std::string landingUrl;
};

namespace {
class HouseAd;
} // namespace

// Shared by a network and every ad it made, so it lives as long as the last of them.
struct HouseAdState {
    HttpClient* http = nullptr;
    HouseAdOptions options;
    std::mt19937 random;
    // What the document offers, read once per run: later loads only fetch a picture.
    std::optional<std::vector<HouseAdPick>> entries;
    // The network's ads that exist, in the order they were made.
    std::vector<HouseAd*> live;
};

namespace {

// Moves the live ads on once a frame: answers of their requests, what their views report. One
// object of the run's persistent scene serves every house network that has had an ad at work.
class HouseAdDriver : public Component {
public:
    void Serve(const std::shared_ptr<HouseAdState>& state) {
        if (std::find(m_states.begin(), m_states.end(), state) == m_states.end()) m_states.push_back(state);
    }

protected:
    void Update() override;

private:
    std::vector<std::shared_ptr<HouseAdState>> m_states;
};

void EnsureDriver(const std::shared_ptr<HouseAdState>& state) {
    if (!App::Exists()) return;
    auto* driver = GameObject::FindObjectOfType<HouseAdDriver>();
    if (!driver) {
        auto& object = GameObject::Create("HouseAds");
        GameObject::DontDestroyOnLoad(object);
        driver = &object.AddComponent<HouseAdDriver>();
    }
    driver->Serve(state);
}

// A picture path of the document, taken only as a plain relative path on the document's server.
bool SafeRelativePath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find("://") != std::string::npos) return false;
    for (char c : path)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '\\' || c == '?' || c == '#')
            return false;
    return path != ".." && !path.starts_with("../") && path.find("/../") == std::string::npos &&
           !path.ends_with("/..");
}

using Pick = HouseAdPick;

// The entries we may show: active, not this game, a plain picture path. None of a switched-off
// document; no value for one that is not such a document (not JSON, no "games" array).
std::optional<std::vector<Pick>> Eligible(const HouseAdState& state, const std::string& text) {
    // A downloaded document: bounded in size and depth, and a key of the wrong type reads as absent.
    std::string error;
    auto parsed = JsonInput::Parse(text, JsonLimits{8u << 20, 32}, error);
    if (!parsed) return std::nullopt;
    const nlohmann::json& doc = *parsed;
    if (!doc.is_object() || !doc.contains("games") || !doc["games"].is_array()) return std::nullopt;
    std::vector<Pick> eligible;
    if (auto on = doc.find("isActive"); on == doc.end() || *on != true) return eligible;
    const std::string& url = state.options.documentUrl;
    std::string base = url.substr(0, url.rfind('/') + 1);
    for (const auto& game : doc["games"]) {
        if (!game.is_object()) continue;
        auto field = [&](const char* key) {
            auto it = game.find(key);
            return it != game.end() && it->is_string() ? it->get<std::string>() : std::string();
        };
        auto active = game.find("isActive");
        if (active == game.end() || *active != true) continue;
        if (field("aosBundleID") == state.options.ownBundleId) continue;
        std::string image = field("imagePath");
        if (!SafeRelativePath(image)) continue;
        eligible.push_back({base + image, field("landingPageURL")});
    }
    return eligible;
}

class HouseAd : public Ad {
public:
    HouseAd(std::shared_ptr<HouseAdState> state, HouseAdView::Mode mode, AdListener listener)
        : m_state(std::move(state)), m_mode(mode), m_listener(std::move(listener)) {
        m_state->live.push_back(this);
    }
    ~HouseAd() override {
        std::erase(m_state->live, this);
        CloseView();
    }

    void LoadAd() override {
        if (m_destroyed) return;
        Drop();
        EnsureDriver(m_state);
        if (m_state->options.documentUrl.empty()) return Fail("no promotion document");
        if (m_state->entries) return FetchPicture();
        m_phase = Phase::Document;
        m_request = m_state->http->Get(m_state->options.documentUrl);
    }

    bool IsLoaded() const override { return m_phase == Phase::Loaded && m_picture; }

    void Show() override {
        if (m_destroyed || !IsLoaded()) return;
        if (m_link && m_link->view) {
            if (m_mode != HouseAdView::Mode::Banner) return;
            CloseView(); // a banner's new picture takes the old one's place
        }
        SpritePtr sprite = SpriteLibrary::Make(SpriteName(), m_picture.get());
        m_link = std::make_shared<HouseAdView::Link>();
        HouseAdView::Open(m_mode, sprite, m_pick.landingUrl, m_link, m_state->options.closePlateSprite,
                          m_state->options.closeIconSprite, AdNetworkHouse::kVideoSeconds);
        // A shown ad is used up; the next one needs a new load.
        m_phase = Phase::Idle;
        m_picture.reset();
        m_pictureHold.reset();
        Post(AdEvent::Opening);
        if (m_mode == HouseAdView::Mode::Video) Post(AdEvent::Started);
        EnsureDriver(m_state);
    }

    void Destroy() override {
        m_destroyed = true;
        Drop();
        CloseView();
        m_pending.clear();
    }

    void Poll() {
        if (m_request && m_request->IsDone()) Answer();
        if (m_link) {
            if (m_link->leftApplication) {
                m_link->leftApplication = false;
                Post(AdEvent::LeftApplication);
            }
            if (m_link->rewarded && !m_rewardPosted) {
                m_rewardPosted = true;
                Post(AdEvent::Rewarded);
            }
            if (m_link->closed) {
                m_link.reset();
                m_rewardPosted = false;
                Post(AdEvent::Closed);
            }
        }
        auto events = std::exchange(m_pending, {});
        for (AdEvent e : events) {
            if (m_destroyed) break;
            if (m_listener) m_listener(e);
        }
    }

private:
    enum class Phase { Idle, Document, Picture, Loaded };

    void Post(AdEvent e) { m_pending.push_back(e); }

    // One cached sprite per kind of ad: each showing replaces the last one's picture.
    std::string SpriteName() const {
        switch (m_mode) {
        case HouseAdView::Mode::Banner:
            return "house_ad_banner";
        case HouseAdView::Mode::Interstitial:
            return "house_ad_interstitial";
        case HouseAdView::Mode::Video:
            break;
        }
        return "house_ad_video";
    }

    void Drop() {
        if (m_request) m_request->Abort();
        m_request.reset();
        m_picture.reset();
        m_pictureHold.reset();
        m_phase = Phase::Idle;
    }

    void CloseView() {
        if (m_link && m_link->view) m_link->view->Close(false);
        m_link.reset();
    }

    // One entry drawn from the network's own generator, and its picture asked for.
    void FetchPicture() {
        const std::vector<Pick>& entries = *m_state->entries;
        if (entries.empty()) return Fail("the promotion document offers nothing to show");
        std::uniform_int_distribution<std::size_t> draw(0, entries.size() - 1);
        m_pick = entries[draw(m_state->random)];
        m_phase = Phase::Picture;
        m_request = m_state->http->Get(m_pick.pictureUrl);
    }

    void Fail(const std::string& why) {
        Log::Info("house ad: " + why);
        m_request.reset();
        m_phase = Phase::Idle;
        Post(AdEvent::FailedToLoad);
    }

    void Answer() {
        auto request = std::exchange(m_request, nullptr);
        if (request->Error()) return Fail(*request->Error());
        if (m_phase == Phase::Document) {
            m_state->entries = Eligible(*m_state, request->Text());
            if (!m_state->entries) return Fail("the promotion document is not one");
            return FetchPicture();
        }
        const SDL_Surface* picture = request->Picture();
        if (!picture) return Fail("unreadable picture " + request->Url());
        m_picture.reset(SDL_DuplicateSurface(const_cast<SDL_Surface*>(picture)));
        if (!m_picture) return Fail("no memory for the picture " + request->Url());
        m_pictureHold = request->PictureHold();
        m_phase = Phase::Loaded;
        Post(AdEvent::Loaded);
        if (m_mode == HouseAdView::Mode::Banner) Show();
    }

    std::shared_ptr<HouseAdState> m_state;
    HouseAdView::Mode m_mode;
    AdListener m_listener;
    Phase m_phase = Phase::Idle;
    std::shared_ptr<HttpRequest> m_request;
    SurfacePtr m_picture;
    PictureBudget::Hold m_pictureHold; // the copy's share of the bound on decoded pictures
    Pick m_pick;
    std::shared_ptr<HouseAdView::Link> m_link;
    std::vector<AdEvent> m_pending;
    bool m_destroyed = false;
    bool m_rewardPosted = false;
};

void HouseAdDriver::Update() {
    for (const auto& state : m_states) {
        const std::vector<HouseAd*> ads = state->live; // a listener may destroy or make ads
        for (HouseAd* ad : ads)
            if (std::find(state->live.begin(), state->live.end(), ad) != state->live.end()) ad->Poll();
    }
}

std::shared_ptr<HouseAdState> MakeState(HttpClient& http, HouseAdOptions options) {
    auto state = std::make_shared<HouseAdState>();
    state->http = &http;
    state->random.seed(options.seed ? *options.seed : std::random_device{}());
    state->options = std::move(options);
    return state;
}

} // namespace

AdNetworkHouse::AdNetworkHouse(HttpClient& http, HouseAdOptions options)
    : m_state(MakeState(http, std::move(options))) {}
AdNetworkHouse::~AdNetworkHouse() = default;

void AdNetworkHouse::Initialize(const std::string& /*appId*/) {}

std::unique_ptr<Ad> AdNetworkHouse::CreateBanner(const std::string&, AdListener listener) {
    return std::make_unique<HouseAd>(m_state, HouseAdView::Mode::Banner, std::move(listener));
}

std::unique_ptr<Ad> AdNetworkHouse::CreateInterstitial(const std::string&, AdListener listener) {
    return std::make_unique<HouseAd>(m_state, HouseAdView::Mode::Interstitial, std::move(listener));
}

std::unique_ptr<Ad> AdNetworkHouse::CreateRewardedVideo(const std::string&, AdListener listener) {
    return std::make_unique<HouseAd>(m_state, HouseAdView::Mode::Video, std::move(listener));
}

VideoAdNetworkHouse::VideoAdNetworkHouse(HttpClient& http, HouseAdOptions options)
    : m_state(MakeState(http, std::move(options))) {}
VideoAdNetworkHouse::~VideoAdNetworkHouse() = default;

bool VideoAdNetworkHouse::IsInitialized() const {
    return m_initialized;
}

void VideoAdNetworkHouse::Initialize(const std::string& /*gameId*/, bool /*testMode*/) {
    if (m_initialized) return;
    m_initialized = true;
    m_video = std::make_unique<HouseAd>(m_state, HouseAdView::Mode::Video, [this](AdEvent e) {
        if (e == AdEvent::Rewarded) m_rewarded = true;
        if (e != AdEvent::Closed) return;
        auto result = std::exchange(m_result, {});
        bool finished = std::exchange(m_rewarded, false);
        m_video->LoadAd();
        if (result) result(finished ? ShowResult::Finished : ShowResult::Skipped);
    });
    m_video->LoadAd();
}

bool VideoAdNetworkHouse::IsReady(const std::string& /*placement*/) const {
    return m_video && m_video->IsLoaded();
}

void VideoAdNetworkHouse::Show(const std::string& /*placement*/, ResultCallback result) {
    if (!IsReady()) {
        if (result) result(ShowResult::Failed);
        return;
    }
    m_result = std::move(result);
    m_rewarded = false;
    m_video->Show();
}

} // namespace engine
